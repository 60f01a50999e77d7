-- The details of the demo butter (expenses, dealers, shop groups, components, packaging, EAN codes,
-- supplier prices) and of the demo book (authors, print runs).

insert into articol_chelt_pr (articol, tip_chelt_pr, proc_chelt_pr) values
    ('Unt President 82% 200g', 'Materii prime', 72.5),
    ('Unt President 82% 200g', 'Manopera', 12.5),
    ('Unt President 82% 200g', 'Energie', 6);

insert into articol_tip_dealer (articol, tip_dealer, proc_dealer) values
    ('Unt President 82% 200g', 'HORECA', 6),
    ('Unt President 82% 200g', 'Hipermarket', 11.5);

insert into articol_site_gr_art (partener, gr_art, articol) values
    ('FREYA ONLINE SRL', 'Lactate', 'Unt President 82% 200g');

insert into articol_component (scv, articol_component, cant, articol) values
    (1, 'Palet EUR lemn 1200x800', 0.0025, 'Unt President 82% 200g');

insert into articol_baxare (articol, lot, package_type, net_weight_in_kg, gross_weight_in_kg, lung_mm, lat_mm, h_mm,
                            box_lung, box_lat, box_h, cases_layer, layers_pallet, units_palet, cod_ean_box) values
    ('Unt President 82% 200g', 'L2024-11', 'Folie', 0.2, 0.21, 95, 65, 35, 400, 300, 150, 12, 8, 3840, '15941234000065');

insert into articol_cod_ean (articol, cod_ean, detalii_cod_ean) values
    ('Unt President 82% 200g', '3228021170015', 'Codul producatorului'),
    ('Unt President 82% 200g', '25941234000062', 'Bax 20 buc');

insert into sex (sex) values ('M'), ('F');

insert into partener_articol (partener, articol, cod_art_la_furnizor, pret_la_furnizor, pret_la_furnizor_lei, um_la_furnizor,
                              coef_um_coresp_furn, moneda, curs, data_pret, emitent) values
    ('LACTATE MUNTENIA SA', 'Unt President 82% 200g', 'LM-UNT-200', 8.45, 8.45, 'BUC', 1, 'Lei', 1, date '2024-10-01', 'QUV'),
    ('KRONBERG HANDEL GMBH', 'Unt President 82% 200g', 'KH-4471', 1.62, 8.06, 'BUC', 1, 'EUR', 4.9765, date '2024-10-15', 'ANA');

insert into articol_autor_carte (articol, autor_carte, regula_calcul, proc_drept_autor_pret_net, avans_autor,
                                 drept_autor_pe_carte, tiraj_contractat, moneda, obs) values
    ('Carte Ion - Liviu Rebreanu', 'IONESCU MARIA', 'PV_NET', 8, 1500, null, 3000, 'RON', 'Ingrijirea editiei si prefata');

insert into com_int (com_int, data_emitere) values
    ('TIP-2024-007', date '2024-03-04'),
    ('TIP-2024-019', date '2024-09-16')
on conflict do nothing;

insert into com_int_tipografie (com_int, articol, tiraj) values
    ('TIP-2024-007', 'Carte Ion - Liviu Rebreanu', 3000),
    ('TIP-2024-019', 'Carte Ion - Liviu Rebreanu', 1500);
