-- Cost-tracking objects of the demo company and the fixed assets they name, one asset disposed.

insert into tip_obiect_urm_chelt (tip_obiect_urm_chelt, den_tip_obiect_urm_chekt, tarif, moneda,
                                  emitent_ultima_modif, data_ultima_modif, discontinued) values
    ('AUTO', 'Autovehicule', 2.35, 'RON', 'QUV', timestamp '2025-01-10 09:30:00', false),
    ('UTILAJ', 'Utilaje de depozit', 45.00, 'RON', 'ANA', timestamp '2025-02-03 14:12:00', false),
    ('SPATIU', 'Spatii inchiriate', 12.00, 'EUR', null, null, false),
    ('VECHI', 'Clasa retrasa', null, null, null, null, true);

insert into tip_obiect_urm_chelt_grupa (tip_obiect_urm_chelt_grupa, discontinued) values
    ('Transport', false), ('Depozitare', false), ('Birouri', false), ('Diverse', true);

insert into tip_obiect_urm_chelt_subgrupa (tip_obiect_urm_chelt_subgrupa, discontinued) values
    ('Autoturisme', false), ('Autoutilitare', false), ('Stivuitoare', false), ('Sedii', false);

insert into mifix (nr_inv, den_mif, gr_mif, stare_mif, cod_locm, respons_mif, loc_chelt_postcalc,
                   gr_chelt_ven_postc, com_int, producator, cod_clasificare, an_fabricatie, data_pif,
                   tip_doc_intr, nr_doc_intr, data_doc_intr, furnizor, val_intr, val_inventar, moneda,
                   cont_mif, cont_amortizare, cont_cheltuiala, metoda_amortizare, durata_normala_luni,
                   durata_ramasa_luni, amortizare_lunara, amortizare_cumulata, val_ramasa,
                   tip_doc_ies, nr_doc_ies, data_doc_ies, motiv_ies, emitent) values
    (100001, 'Dacia Logan MCV B-123-QUV', 'Mijloace transport', 'In functiune', 'LM01', 'QUV', 'Administrativ',
     'Administrativ', null, 'Dacia', '2.3.2.1.1', 2021, date '2021-06-01', 'FACTURA', 'DG-4471', date '2021-05-28',
     'GRANDIS LOGISTIC SRL', 62000.00, 62000.00, 'RON', '2133', '2813', '6811', 'LINIARA', 60, 12,
     1033.33, 49599.84, 12400.16, null, null, null, null, 'QUV'),
    (100002, 'Stivuitor electric Linde E20', 'Utilaje', 'In functiune', 'LM03', 'ELENA', 'Depozit Ploiesti',
     'Administrativ', null, 'Linde', '2.2.7.1', 2019, date '2019-03-15', 'FACTURA', 'LND-882', date '2019-03-10',
     'KRONBERG HANDEL GMBH', 98500.00, 98500.00, 'RON', '2131', '2813', '6811', 'LINIARA', 96, 24,
     1026.04, 73874.88, 24625.12, null, null, null, null, 'QUV'),
    (100003, 'Laptop Dell Latitude (casat)', 'Echipamente IT', 'Casat', 'LM02', 'ANA', 'Magazin Cluj',
     'Administrativ', null, 'Dell', '2.1.16.1.2', 2018, date '2018-09-01', 'FACTURA', 'D-1187', date '2018-08-28',
     'BIROTICA ARDEALUL SRL', 5400.00, 5400.00, 'RON', '214', '2814', '6811', 'LINIARA', 36, 0,
     150.00, 5400.00, 0.00, 'PV CASARE', '12', date '2024-12-20', 'Uzura', 'ANA'),
    (9999999999999999999, 'Imobil birouri Bucuresti', 'Cladiri', 'In functiune', 'LM01', 'QUV', 'Administrativ',
     'Administrativ', null, null, '1.6.2', 2005, date '2015-01-05', 'CONTRACT', 'VC-2015-01', date '2015-01-05',
     null, 1850000.00, 1850000.00, 'RON', '212', '2812', '6811', 'LINIARA', 480, 360,
     3854.17, 462500.40, 1387499.60, null, null, null, null, 'QUV');

insert into obiect_urm_chelt (nr_obiect, den_obiect, tip_obiect_urm_chelt, tip_obiect_urm_chelt_grupa,
                              tip_obiect_urm_chelt_subgrupa, tarif, magazie, loc, com_int, gr_chelt_ven_postc,
                              nr_inv, partener, emitent, coordonata_left, coordonata_top, discontinued) values
    ('AUTO-01', 'Dacia Logan MCV B-123-QUV', 'AUTO', 'Transport', 'Autoturisme', 2.35, null, 'Administrativ',
     null, 'Administrativ', 100001, null, 'QUV', 10, 20, false),
    ('STIV-01', 'Stivuitor Linde depozit Ploiesti', 'UTILAJ', 'Depozitare', 'Stivuitoare', 45.00, 'M03',
     'Depozit Ploiesti', null, 'Administrativ', 100002, null, 'ELENA', 120, 40, false),
    ('SEDIU-01', 'Imobil birouri Bucuresti', 'SPATIU', 'Birouri', 'Sedii', 12.00, null, 'Administrativ',
     'INT-2025-001', 'Administrativ', 9999999999999999999, 'GRANDIS LOGISTIC SRL', 'QUV', 0, 0, false);
