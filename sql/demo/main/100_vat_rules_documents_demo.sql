insert into tva (proc_tva, gr_tva, data_aplicare, data_sf_aplicare, discontinued) values
    (0,  4, date '2007-01-01', null,              false),
    (5,  3, date '2008-12-01', date '2025-07-31', true),
    (9,  2, date '2008-01-01', date '2025-07-31', true),
    (11, 2, date '2025-08-01', null,              false),
    (19, 1, date '2017-01-01', date '2025-07-31', true),
    (20, 1, date '2016-01-01', date '2016-12-31', true),
    (21, 1, date '2025-08-01', null,              false),
    (24, 1, date '2010-07-01', date '2015-12-31', true);

update tip_tratare_tva set vatex_code = 'VATEX-EU-132'  where tip_tratare_tva = 'SCUTIT_FD';
update tip_tratare_tva set vatex_code = 'VATEX-EU-AE'   where tip_tratare_tva = 'INVERSA';
update tip_tratare_tva set vatex_code = 'VATEX-EU-IC'   where tip_tratare_tva = 'INTRACOM';
update tip_tratare_tva set vatex_code = 'VATEX-EU-G'    where tip_tratare_tva = 'EXPORT';
update tip_tratare_tva set vatex_code = 'VATEX-EU-O'    where tip_tratare_tva = 'NEIMPOZ';
update tip_tratare_tva set tip_tratare_tva_sup = 'SCUTIT' where tip_tratare_tva in ('SCUTIT_FD', 'INTRACOM', 'EXPORT');

insert into col_jurnal_v (col_jurnal_v, den_col_jurnal_v, den_col_jurnal_c, da_nu_jurn_v, da_nu_jurn_c, discontinued) values
    (1, 'Baza 21%',                 'Baza 21%',               true,  true,  false),
    (2, 'TVA 21%',                  'TVA 21%',                true,  true,  false),
    (3, 'Baza 11%',                 'Baza 11%',               true,  true,  false),
    (4, 'TVA 11%',                  'TVA 11%',                true,  true,  false),
    (5, 'Livrari intracomunitare',  null,                     true,  false, false),
    (6, 'Export',                   null,                     true,  false, false),
    (7, null,                       'Achizitii intracomunitare', false, true, false),
    (8, 'Baza 19%',                 'Baza 19%',               true,  true,  true);

insert into capitol_bugetar (capitol_bugetar, den_capitol_bugetar, capitol_bugetar_sup, discontinued) values
    ('5502',     'Contributii de asigurari sociale', null, false),
    ('5502.01',  'Contributia de asigurari sociale (CAS)', '5502', false),
    ('5502.02',  'Contributia de asigurari sociale de sanatate (CASS)', '5502', false),
    ('5503',     'Impozit pe venit', null, false),
    ('5504',     'Impozit pe profit', null, false),
    ('5505',     'Taxa pe valoarea adaugata', null, false),
    ('5599',     'Capitol vechi', null, true);

insert into imp_taxa (imp_taxa, conts, conta, proc_taxa, data_aplicare, data_abrogare, baza_legala, discontinued) values
    ('Impozit pe profit',          '441',  '441',  16,   date '2005-01-01', null,              'Cod Fiscal art.17', false),
    ('Impozit pe venitul salarial','444',  '444',  10,   date '2018-01-01', null,              'Cod Fiscal art.64', false),
    ('CAS',                        '431',  '431',  25,   date '2018-01-01', null,              'Cod Fiscal art.138', false),
    ('CASS',                       '431',  '431',  10,   date '2018-01-01', null,              'Cod Fiscal art.156', false),
    ('Impozit pe cladiri',         '446',  '446',  0.2,  date '2016-01-01', null,              'Cod Fiscal art.458', false),
    ('Impozit pe constructii',     '446',  '446',  1,    date '2017-01-01', date '2017-12-31', 'OUG 3/2017', true);

insert into tip_benef_taxe (tip_benef_taxe, discontinued) values
    ('Buget de stat', false), ('Buget local', false), ('Asigurari sociale', false), ('Fonduri speciale', true);

insert into regula_contare (tip_doc, moneda, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva) values
    ('FACT', 'RON', '4111', '4111.01', '4427', '4427'),
    ('FACT', 'EUR', '4111', '4111.02', '4427', '4427'),
    ('NIR',  'RON', '401',  '401.01',  '4426', '4426');

insert into regula_contare_art_furn_cl (gr_art_contare_furn_cl, gr_tara, da_nu_persoana_juridica, tip_tratare_tva,
                                        conts_cump, conta_cump, conts_venit, conta_venit) values
    ('Furnizori interni marfa', 'RO', true,  'NORMAL',   '371', '371',    null,   null),
    ('Clienti interni',         'RO', true,  'NORMAL',   null,  null,     '4111', '4111.01'),
    ('Clienti UE',              'UE', true,  'INTRACOM', null,  null,     '4111', '4111.02');

insert into calc_nr_doc_regula (calc_nr_doc_regula, discontinued) values
    ('firma', false), ('magazie', false), ('emitent', false);

insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, aplicatie, incasare_b, incasare_c, plata_b, plata_c,
                     stoc_intrare, stoc_iesire, intocmire, da_nu_contare, calc_nr_doc_regula, serie_doc, nr_doc,
                     data_ultimei_modif, jurnal, nr_zile_data_doc_in_viitor, discontinued) values
    ('FACT', 'Vanzari',    'Facturi',    'Factura fiscala',            'Vanzari',    false, false, false, false, false, true,  true,  true,  'firma',   'CVF', 1523, date '2025-01-02', 'JV',    0, false),
    ('AVIZ', 'Vanzari',    'Avize',      'Aviz de insotire a marfii',  'Gestiune',   false, false, false, false, false, true,  true,  true,  'magazie', null,  0,    null,              'JV',    0, false),
    ('BON',  'Vanzari',    'Bonuri',     'Bon fiscal',                 'Vanzari',    false, true,  false, false, false, true,  true,  true,  'emitent', null,  0,    null,              'JV',    0, false),
    ('CHIT', 'Incasari',   'Chitante',   'Chitanta',                   'Trezorerie', false, true,  false, false, false, false, true,  true,  null,      'CH',  412,  date '2025-01-02', 'JC',    0, false),
    ('NIR',  'Cumparari',  'Receptii',   'Nota de intrare receptie',   'Gestiune',   false, false, false, false, true,  false, true,  true,  'magazie', null,  0,    null,              'JCUMP', 0, false),
    ('DISP',  'Trezorerie', 'Dispozitii', 'Dispozitie de plata',        'Trezorerie', false, false, false, true,  false, false, true,  true,  'emitent', null,  0,    null,              'JC',    2, false),
    ('OP',   'Trezorerie', 'Plati',      'Ordin de plata',             'Trezorerie', false, false, true,  false, false, false, false, true,  null,      null,  null, null,              'JB',    0, false),
    ('EXTR',  'Trezorerie', 'Extrase',    'Extras de cont',             'Trezorerie', true,  false, true,  false, false, false, false, true,  null,      null,  null, null,              'JB',    0, false),
    ('FACTV', 'Vanzari',    'Facturi',    'Factura veche',              'Vanzari',    false, false, false, false, false, true,  false, true,  'firma',   'FV',  88,   null,              'JV',    0, true);

insert into calc_nr_doc_mag (tip_doc, magazie, da_nu_modif_anuala, serie_doc, nr_doc) values
    ('AVIZ', 'M01', false, 'AVB', 310),
    ('AVIZ', 'M02', false, 'AVC', 95),
    ('NIR',  'M01', true,  'NB',  1204),
    ('NIR',  'M02', true,  'NC',  388),
    ('NIR',  'M03', true,  'NP',  57);

insert into calc_nr_doc_emitent (tip_doc, emitent, data_ultimei_modif, serie_doc, nr_doc) values
    ('BON',  'QUV',   date '2025-01-02', 'BQ', 2210),
    ('BON',  'ANA',   date '2025-01-02', 'BA', 1876),
    ('DISP', 'QUV',   date '2025-01-02', 'DQ', 41),
    ('DISP', 'MARIN', date '2025-01-02', 'DM', 12);

insert into obs (cod_obs, obs, tip_doc, discontinued) values
    ('F01', 'Plata se face in termen de 30 de zile de la data facturii.', 'FACT', false),
    ('F02', 'Marfa circula pe raspunderea cumparatorului.', 'FACT', false),
    ('A01', 'Marfa se livreaza din depozitul central.', 'AVIZ', false),
    ('N01', 'Receptia s-a facut in prezenta delegatului furnizorului.', 'NIR', false),
    ('X01', 'Observatie veche', null, true);

insert into gr_doc (gr_doc, discontinued) values
    ('Vanzari', false), ('Cumparari', false), ('Trezorerie', false), ('Gestiune', false), ('Arhiva', true);

insert into tip_garantie (tip_garantie, discontinued) values
    ('Scrisoare bancara', false), ('Bilet la ordin', false), ('Numerar', false), ('Fila CEC', true);

insert into tip_jurnal_c (tip_jurnal_c, discontinued) values
    ('Jurnal cumparari intern', false), ('Jurnal cumparari import', false), ('Jurnal cumparari intracomunitar', false);

insert into per_scad (per_scad) values (0), (7), (15), (30), (45), (60), (90);
