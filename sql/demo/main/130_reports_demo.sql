-- Documents of a book and of one client, enough for every partner and article report: the
-- title is received into the central warehouse, delivered on consignment to the client's shop,
-- sold there and partly returned; the client's invoices are partly collected.

-- A private person entered as a legal person: the flag correction finds him.
insert into partener (partener, cod_cci, da_nu_client, da_nu_persoana_juridica, tara, localit, adresa, gr_partener,
                      moneda_default, data_ins, discontinued)
values ('POPESCU ANDREI', '1800101420010', true, true, 'RO', 'Constanta', 'Constanta, Str. Soveja nr. 12',
        'PERSOANE FIZICE', 'RON', date '2025-06-02', false);

insert into doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, data_emitere, data_scadenta, moneda, curs,
                 val_mon, da_nu_tva_la_incasare, obs_txt, conts_doc, conta_doc, gr_doc, tip_doc_fel, magazie,
                 eu_punct_lucru, com_int, emitent, data_doc_baza, tip_doc_baza, nr_doc_baza) values
    (date '2026-08-14', 'NIR',  '207',  'BIROTICA ARDEALUL SRL', null, date '2026-08-14', date '2026-09-13', 'RON', 1,
     2200.00, false, 'Receptie carti Polirom', '401', '401', null, 'aprov', 'M01', 'Sediu Bucuresti', null, 'ANA',
     null, null, null),
    (date '2026-09-02', 'AVIZ', '55',   'CARMANGERIA MOLDOVEI SRL', 'Magazin Copou', date '2026-09-02', null, 'RON', 1,
     0.00, false, 'Consignatie carti', null, null, null, 'livrat', 'M01', 'Sediu Bucuresti', null, 'QUV',
     null, null, null),
    (date '2026-10-05', 'FACT', '1524', 'CARMANGERIA MOLDOVEI SRL', 'Magazin Copou', date '2026-10-05', date '2026-11-04',
     'RON', 1, 1263.82, false, 'Vanzari septembrie', '4111', '4111', null, 'vandut', 'M01', 'Sediu Bucuresti', null,
     'QUV', null, null, null),
    (date '2026-10-20', 'CHIT', '413',  'CARMANGERIA MOLDOVEI SRL', null, date '2026-10-20', null, 'RON', 1,
     1000.00, false, null, '5311', '5311', null, null, null, 'Sediu Bucuresti', null, 'ANA',
     date '2026-10-05', 'FACT', '1524'),
    (date '2026-11-10', 'FACT', '1587', 'CARMANGERIA MOLDOVEI SRL', 'Magazin Copou', date '2026-11-10', date '2026-12-10',
     'EUR', 4.9741, 130.00, true, 'Vanzari octombrie, in euro', '4111', '4111', null, 'vandut', 'M01',
     'Sediu Bucuresti', null, 'QUV', null, null, null),
    (date '2026-11-25', 'AVIZ', '61',   'CARMANGERIA MOLDOVEI SRL', 'Magazin Copou', date '2026-11-25', null, 'RON', 1,
     0.00, false, 'Retur consignatie', null, null, null, 'retur_e', 'M01', 'Sediu Bucuresti', null, 'QUV',
     null, null, null),
    (date '2026-11-28', 'FACT', '1601', 'POPESCU ANDREI', null, date '2026-11-28', date '2026-12-28', 'RON', 1,
     68.00, false, null, '4111', '4111', null, 'vandut', 'M01', 'Sediu Bucuresti', null, 'QUV', null, null, null);

insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant, cant_sold, pret, pret_vanz_lei, proc_discont_emitent, magazie) values
    (date '2026-08-14', 'NIR',  '207',  'Carte Ion - Liviu Rebreanu', 100, 58, 22.00, 32.38, null, 'M01'),
    (date '2026-08-14', 'NIR',  '207',  'Carte Amintiri din copilarie - Ion Creanga', 60, 60, 12.50, 18.95, null, 'M01'),
    (date '2026-09-02', 'AVIZ', '55',   'Carte Ion - Liviu Rebreanu', 60, 0, 22.00, 32.38, null, 'M01'),
    (date '2026-10-05', 'FACT', '1524', 'Carte Ion - Liviu Rebreanu', 25, 0, 22.00, 32.38, 10, 'M01'),
    (date '2026-10-05', 'FACT', '1524', 'Carte Amintiri din copilarie - Ion Creanga', 30, 0, 12.50, 18.95, 5, 'M01'),
    (date '2026-11-10', 'FACT', '1587', 'Carte Ion - Liviu Rebreanu', 20, 0, 22.00, 32.38, null, 'M01'),
    (date '2026-11-25', 'AVIZ', '61',   'Carte Ion - Liviu Rebreanu', 5, 0, 22.00, 32.38, null, 'M01'),
    (date '2026-11-28', 'FACT', '1601', 'Carte Ion - Liviu Rebreanu', 2, 0, 22.00, 34.00, null, 'M01');

insert into jurnal_modif_preturi (eu_punct_lucru, data_modif, articol, pret_vanz_lei_ant, pret_vanz_lei, emitent) values
    ('Sediu Bucuresti', timestamp '2025-03-01 10:15:00', 'Carte Ion - Liviu Rebreanu', 29.90, 31.43, 'ANA'),
    ('Sediu Bucuresti', timestamp '2026-01-12 08:40:00', 'Carte Ion - Liviu Rebreanu', 31.43, 32.38, 'QUV');

insert into data_list (data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal, moneda_raportare, curs_raportare)
values (date '2026-01-01', date '2026-12-31', date '2026-01-01', date '2026-12-31', date '2026-01-01', date '2026-12-31', 'RON', 1);

insert into comis_nr_zile_int (nr_zile_int, proc_comis, discontinued) values
    (15, 0.5, false), (30, 1, false), (60, 2.5, false), (90, 4, true);
