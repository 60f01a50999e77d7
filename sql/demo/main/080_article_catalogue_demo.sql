-- Suppliers' catalogue of the demo company.
insert into catalog_pret_furn (partener, cod_art, articol, articol_romana, detaliu_articol, detaliu_articol_romana,
                               um, grupa_articol, greutate_neta, greutate_bruta, pret, moneda, producator,
                               discount, cod_bare, tip_cod_bare)
values
    ('Dobrogea Grup SA', 'DG-FA-001', 'Faina alba 000 1kg', null, 'Faina de grau tip 000', null,
     'BUC', 'ALIMENTARE', 1, 1.02, 3.45, 'Lei', 'Dobrogea Grup SA', 5, '5941002001013', 'EAN13'),
    ('Dobrogea Grup SA', 'DG-MA-014', 'Malai extra 1kg', null, 'Malai de porumb extra', null,
     'BUC', 'ALIMENTARE', 1, 1.02, 2.90, 'Lei', 'Dobrogea Grup SA', null, null, null),
    ('Bosch Romania SRL', 'BSH-GSR12', 'Cordless drill GSR 12V', 'Masina de gaurit cu acumulator GSR 12V',
     'Drill with 2 batteries', 'Cu doi acumulatori si incarcator', 'BUC', 'SCULE', 1.1, 1.9, 89.90, 'EUR',
     'Robert Bosch GmbH', 10, '3165140887472', 'EAN13'),
    ('Henkel Romania SRL', 'HK-PRL-3L', 'Detergent Persil lichid 3L', null, 'Detergent lichid 60 spalari', null,
     'BUC', 'DETERGENTI', 3, 3.2, 47.50, 'RON', 'Henkel AG', 12.5, '9000101352146', 'EAN13'),
    ('Metro Cash & Carry Romania SRL', 'DG-FA-001', 'Faina alba 000 1kg (Metro)', null, null, null,
     'BUC', 'ALIMENTARE', 1, 1.02, 3.60, 'Lei', 'Dobrogea Grup SA', null, null, null);
