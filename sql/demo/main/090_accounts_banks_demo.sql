-- The demo company's accounts, journals, expense groups, debtors, own bank accounts and cash desks.

insert into conta (conts, conta, moneda, den_conta, conts_profit, conta_profit, gr_chelt_ven_postc, proc_deductibilitate, discontinued) values
    ('371',  '371',        'RON', 'Marfuri',                                          null,  null,     null,                   null,   false),
    ('371',  '371.01',     'RON', 'Marfuri Magazin Cluj',                             null,  null,     null,                   null,   false),
    ('401',  '401',        'RON', 'Furnizori',                                        null,  null,     null,                   null,   false),
    ('401',  '401.01',     'RON', 'Furnizori interni',                                null,  null,     null,                   null,   false),
    ('401',  '401.02',     'EUR', 'Furnizori externi',                                null,  null,     null,                   null,   false),
    ('4111', '4111',       'RON', 'Clienti',                                          null,  null,     null,                   null,   false),
    ('4111', '4111.01',    'RON', 'Clienti interni',                                  null,  null,     null,                   null,   false),
    ('4111', '4111.02',    'EUR', 'Clienti externi',                                  null,  null,     null,                   null,   false),
    ('4426', '4426',       'RON', 'TVA deductibila',                                  null,  null,     null,                   null,   false),
    ('4427', '4427',       'RON', 'TVA colectata',                                    null,  null,     null,                   null,   false),
    ('461',  '461',        'RON', 'Debitori diversi',                                 null,  null,     null,                   null,   false),
    ('462',  '462',        'RON', 'Creditori diversi',                                null,  null,     null,                   null,   false),
    ('482',  '482.01',     'RON', 'Decontari intre unitati - Magazin Cluj',           null,  null,     null,                   null,   false),
    ('482',  '482.02',     'RON', 'Decontari intre unitati - Depozit Ploiesti',       null,  null,     null,                   null,   false),
    ('5121', '5121.01',    'RON', 'Conturi la banci in lei - Banca Transilvania',     null,  null,     null,                   null,   false),
    ('5121', '5121.02',    'RON', 'Conturi la banci in lei - ING Bank',               null,  null,     null,                   null,   false),
    ('5121', '5121.03',    'RON', 'Conturi la banci in lei - BCR',                    null,  null,     null,                   null,   false),
    ('5124', '5124.01',    'EUR', 'Conturi la banci in valuta - Banca Transilvania',  null,  null,     null,                   null,   false),
    ('5311', '5311.01',    'RON', 'Casa in lei - Sediu',                              null,  null,     null,                   null,   false),
    ('5311', '5311.02',    'RON', 'Casa in lei - Magazin Cluj',                       null,  null,     null,                   null,   false),
    ('5314', '5314',       'EUR', 'Casa in valuta',                                   null,  null,     null,                   null,   true),
    ('6022', '6022',       'RON', 'Cheltuieli privind combustibilii',                 '121', '121',    'Transport',            50.00,  false),
    ('6028', '6028.01',    'RON', 'Cheltuieli privind alte materiale consumabile',    '121', '121',    'Administrativ',        100.00, false),
    ('607',  '607',        'RON', 'Cheltuieli privind marfurile',                     '121', '121',    'Marfa',                100.00, false),
    ('623',  '623',        'RON', 'Cheltuieli de protocol, reclama si publicitate',   '121', '121',    'Protocol',             50.00,  false),
    ('6251', '6251',       'RON', 'Cheltuieli cu deplasari, detasari si transferari - diurne, cazare si transport in tara si afara', '121', '121', 'Administrativ', 100.00, false),
    ('704',  '704',        'RON', 'Venituri din servicii prestate',                   '121', '121',    'Venituri servicii',    null,   false),
    ('707',  '707',        'RON', 'Venituri din vanzarea marfurilor',                 '121', '121',    'Venituri marfa',       null,   false);

insert into jurnal (jurnal, den_jurnal, discontinued) values
    ('JB',    'Jurnal banca',             false),
    ('JBV',   'Jurnal banca valuta',      false),
    ('JC',    'Jurnal casa',              false),
    ('JCUMP', 'Jurnal cumparari',         false),
    ('JD',    'Jurnal operatii diverse',  false),
    ('JV',    'Jurnal vanzari',           false),
    ('JVECHI','Jurnal vechi (pana 2015)', true);

insert into gr_chelt_ven_postc (gr_chelt_ven_postc, gr_chelt_ven_postc_sup, da_nu_chelt_postc, proc_deductibilitate,
                                activitate, ordonare, detalii_gr_chelt_ven_postc, discontinued) values
    ('Cheltuieli',        null,         true,  null,   'Comert',   1, 'Toate cheltuielile',                        false),
    ('Administrativ',     'Cheltuieli', true,  100.00, 'Comert',   2, 'Birou, consumabile, deplasari',             false),
    ('Marfa',             'Cheltuieli', true,  100.00, 'Comert',   3, 'Costul marfurilor vandute',                 false),
    ('Protocol',          'Cheltuieli', true,  50.00,  'Comert',   4, 'Deductibile in limita legala',              false),
    ('Transport',         'Cheltuieli', true,  50.00,  'Logistica',5, 'Combustibil si intretinere autoturisme',    false),
    ('Venituri',          null,         false, null,   'Comert',   10, 'Toate veniturile',                         false),
    ('Venituri marfa',    'Venituri',   false, null,   'Comert',   11, null,                                       false),
    ('Venituri servicii', 'Venituri',   false, null,   'Servicii', 12, null,                                       false),
    ('Chirii vechi',      'Cheltuieli', true,  100.00, 'Comert',   20, 'Depozit inchiriat pana in 2019',           true);

insert into deb_cred (partener, conts, conta, jurnal, eu_punct_lucru, discontinued) values
    ('AGROMEC DOBROGEA SA',        '461', '461', 'JD', 'Sediu Bucuresti', false),
    ('GRANDIS LOGISTIC SRL',       '462', '462', 'JD', 'Sediu Bucuresti', false),
    ('IONESCU MARIA',              '461', '461', 'JC', 'Magazin Cluj',    false),
    ('QUADRA SOFTWARE SRL',        '462', '462', 'JB', 'Sediu Bucuresti', false),
    ('TRANSPORTURI RAPIDE SRL',    '462', '462', 'JD', 'Depozit Ploiesti', false),
    ('NORDIC TRANS SRL',           '461', '461', 'JD', 'Depozit Ploiesti', true);

insert into tip_cont_banca (tip_cont_banca, discontinued) values
    ('Curent', false),
    ('Depozit', false),
    ('Credit', false),
    ('Trezorerie', false),
    ('Garantie', true);

insert into eu_banca (banca, cont_banca, moneda, eu_punct_lucru, conts, conta, jurnal, da_nu_implicit, da_nu_implicit_pos,
                      nr_zile_medie_an_default, zile_decalaj_dobinda_finala, tip_cont_banca, partener_dividende, discontinued) values
    ('Banca Transilvania',  'RO11BTRLRONCRT0326781401', 'RON', 'Sediu Bucuresti',  '5121', '5121.01', 'JB',  true,  false, 365, 0,  'Curent',     null, false),
    ('Banca Transilvania',  'RO31BTRLEURCRT0326781402', 'EUR', 'Sediu Bucuresti',  '5124', '5124.01', 'JBV', false, false, 360, 1,  'Curent',     null, false),
    ('ING Bank',            'RO21INGB0000999901234567', 'RON', 'Magazin Cluj',     '5121', '5121.02', 'JB',  false, true,  365, 0,  'Curent',     null, false),
    ('BCR',                 'RO09RNCB0082044327650001', 'RON', 'Depozit Ploiesti', '5121', '5121.03', 'JB',  false, false, 365, -1, 'Curent',     null, false),
    ('BCR',                 'RO79RNCB0082044327650002', 'RON', 'Sediu Bucuresti',  '5121', '5121.03', 'JB',  false, false, 365, 0,  'Depozit',    'IONESCU MARIA', false),
    ('Trezoreria Sector 3', 'RO67TREZ7005069XXX012345', 'RON', 'Sediu Bucuresti',  '5121', '5121.01', 'JB',  false, false, 365, 0,  'Trezorerie', null, false),
    ('UniCredit Bank',      'RO13BACX0000001234567001', 'RON', 'Sediu Bucuresti',  '5121', '5121.01', 'JB',  false, false, 360, 0,  'Credit',     null, true);

-- The euro account of the head office is not for the shop's operator.
insert into emitent_eu_banca_interzis (emitent, banca, cont_banca) values
    ('ANA', 'Banca Transilvania', 'RO31BTRLEURCRT0326781402');

insert into casa (casa, moneda, conts, conta, jurnal, eu_punct_lucru, discontinued) values
    ('Casa Sediu',  'RON', '5311', '5311.01', 'JC', 'Sediu Bucuresti', false),
    ('Casa Cluj',   'RON', '5311', '5311.02', 'JC', 'Magazin Cluj',    false),
    ('Casa Valuta', 'EUR', '5314', '5314',    'JC', 'Sediu Bucuresti', true);

insert into sursa_finantare (sursa_finantare, den_sursa_finantare, banca, cont_banca, da_nu_chelt, discontinued) values
    ('PNRR-DIG', 'Grant PNRR pentru digitalizarea IMM-urilor, componenta C9', 'Trezoreria Sector 3', 'RO67TREZ7005069XXX012345', true, false),
    ('PROPRII',  'Surse proprii',                                            'Banca Transilvania',  'RO11BTRLRONCRT0326781401', false, false);
