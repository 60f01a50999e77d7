-- Details of a few demo partners: bank accounts (valid IBANs), the company's account used with
-- them, work points, contacts, delegates, FTP users, solvency notes, accounts and turnover; and
-- the partner form's pick lists.

insert into politica_pret (politica_pret, politica_pret_den, discontinued) values
    ('EN_GROS', 'Pret de lista en gros', false),
    ('EN_DETAIL', 'Pret de lista en detail', false),
    ('HORECA', 'Pret pentru restaurante si hoteluri', false),
    ('VECHE', 'Politica de pret 2019 (retrasa)', true);

insert into comis_volum_vinz_client (comis_volum_vinz_client, proc_comis, discontinued) values
    ('SUB 10000', 0, false),
    ('10000-50000', 1.5, false),
    ('PESTE 50000', 2.75, false),
    ('CLASA VECHE', 3.125, true);

insert into tip_transfer_marfa (tip_transfer_marfa, discontinued) values
    ('Livrare la client', false),
    ('Ridicare de la depozit', false),
    ('Curier', false),
    ('Transport feroviar', true);

insert into mod_livrare_marfa (mod_livrare_marfa, discontinued) values
    ('Masina proprie', false),
    ('Masina clientului', false),
    ('Curier rapid', false),
    ('Posta', true);

-- accounts in lei of the older naming, which the partner account pick list reads with "Lei"
insert into conta (conts, conta, moneda, den_conta, discontinued) values
    ('4111', '4111.03', 'Lei', 'Clienti interni (lei)', false),
    ('401', '401.03', 'Lei', 'Furnizori interni (lei)', false),
    ('408', '408.01', 'Lei', 'Furnizori - facturi nesosite', false);

insert into partener_banca (partener, banca, cont_banca, moneda, da_nu_implicit, discontinued) values
    ('CARMANGERIA MOLDOVEI SRL', 'BCR', 'RO38RNCB0082044512340001', 'RON', true, false),
    ('CARMANGERIA MOLDOVEI SRL', 'ING Bank', 'RO96INGB0000999904445566', 'RON', false, false),
    ('AGROMEC DOBROGEA SA', 'Banca Transilvania', 'RO79BTRLRONCRT0211223301', 'RON', true, false),
    ('AGROMEC DOBROGEA SA', 'Banca Transilvania', 'RO02BTRLEURCRT0211223302', 'EUR', false, false),
    ('HORECA CENTRAL BRASOV SRL', 'BRD - Groupe Societe Generale', 'RO15BRDE410SV12345674100', 'RON', true, false),
    ('HORECA CENTRAL BRASOV SRL', 'Raiffeisen Bank', 'RO54RZBR0000060012345678', 'RON', false, true);

insert into partener_eu_banca (partener, banca, cont_banca) values
    ('CARMANGERIA MOLDOVEI SRL', 'Banca Transilvania', 'RO11BTRLRONCRT0326781401'),
    ('AGROMEC DOBROGEA SA', 'ING Bank', 'RO21INGB0000999901234567');

insert into partener_punct_lucru (partener, partener_punct_lucru, localit_punct_lucru, cod_fiscal_partener_punct_lucru,
                                  adresa_punct_lucru, strada_pl, nr_strada_pl, cod_postal_adresa_pl, telefon_pl,
                                  email_adr_pl, gln_pl, magazie_pl, discontinued, comisionar, adr_pl_cod_iso_tara,
                                  adr_pl_cod_iso_judet, adr_pl_judet, adr_pl_localitate, adr_pl_strada,
                                  adr_pl_nr_strada, adr_pl_adresa, orar_receptie_marfa, gr_partener_pl) values
    ('CARMANGERIA MOLDOVEI SRL', 'Magazin Copou', 'Iasi', 'RO16640111', 'Iasi, Bd. Carol I nr. 40', 'Bd. Carol I', '40',
     '700505', '0232 210 775', 'copou@carmangeria-demo.ro', '5940000000014', 'M01', false, 'ELENA', 'RO', 'IS', 'IASI',
     'Iasi', 'Bd. Carol I', '40', 'parter, intrare din curte', 'L-V 07:00-11:00', 'CLIENTI'),
    ('CARMANGERIA MOLDOVEI SRL', 'Depozit Pacurari', 'Iasi', 'RO16640111', 'Iasi, Sos. Pacurari nr. 121', 'Sos. Pacurari',
     '121', '700544', '0232 210 776', null, '5940000000021', 'M01', false, null, 'RO', 'IS', 'IASI', 'Iasi',
     'Sos. Pacurari', '121', null, 'L-S 06:00-14:00', 'CLIENTI'),
    ('HORECA CENTRAL BRASOV SRL', 'Restaurant Piata Sfatului', 'Brasov', 'RO44517638', 'Brasov, Piata Sfatului nr. 12',
     'Piata Sfatului', '12', '500031', '0268 410 210', 'sfatului@horeca-demo.ro', null, 'M02', false, 'ELENA', 'RO',
     'BV', 'BRASOV', 'Brasov', 'Piata Sfatului', '12', null, 'zilnic 08:00-10:00', 'CLIENTI'),
    ('HORECA CENTRAL BRASOV SRL', 'Bistro Schei', 'Brasov', 'RO44517638', 'Brasov, Str. Prundului nr. 3', 'Prundului',
     '3', '500123', null, null, null, 'M02', true, null, 'RO', 'BV', 'BRASOV', 'Brasov', 'Prundului', '3', null, null,
     'CLIENTI');

insert into partener_contact (partener, persoana_contact, scv, telefon, functie, email_adr, partener_punct_lucru,
                              data_ins, discontinued) values
    ('CARMANGERIA MOLDOVEI SRL', 'Popa Andrei', 1, '0744 210 100', 'Achizitii', 'andrei.popa@carmangeria-demo.ro',
     'Magazin Copou', date '2021-03-10', false),
    ('CARMANGERIA MOLDOVEI SRL', 'Rusu Ioana', 2, '0745 118 220', 'Contabil sef', 'contabilitate@carmangeria-demo.ro',
     null, date '2021-03-10', false),
    ('CARMANGERIA MOLDOVEI SRL', 'Munteanu Dan', 3, '0740 000 311', 'Gestionar', null, 'Depozit Pacurari',
     date '2019-05-02', true),
    ('AGROMEC DOBROGEA SA', 'Stan Cristina', 1, '0241 612 301', 'Vanzari', 'vanzari@agromec-demo.ro', null,
     date '2022-09-14', false);

insert into partener_delegat (partener, nume, ci_serie, ci_nr, ci_elib, transport_mijloc, transport_nr, parola) values
    ('CARMANGERIA MOLDOVEI SRL', 'Ciobanu Vasile', 'MZ', '482913', 'SPCLEP Iasi', 'Autoutilitara', 'IS-21-CMV', 'vasile24'),
    ('CARMANGERIA MOLDOVEI SRL', 'Lungu Petru', 'MX', '110245', 'SPCLEP Iasi', 'Autoturism', 'IS-07-LPT', 'lungu#7'),
    ('HORECA CENTRAL BRASOV SRL', 'Dobre Mihai', 'BV', '771230', 'SPCLEP Brasov', 'Duba', 'BV-10-HCB', 'mihai.d');

insert into partener_ftp_user (partener, user_name, user_pass) values
    ('CARMANGERIA MOLDOVEI SRL', 'carmangeria_comenzi', 'Cm#2024-ftp'),
    ('AGROMEC DOBROGEA SA', 'agromec_facturi', 'Ag!r0mec');

insert into clienti_nesolvabili (partener, obs, emitent, data_ins) values
    ('HORECA CENTRAL BRASOV SRL', 'Intarzieri repetate la plata in 2023, plata la livrare', 'QUV', date '2023-11-20'),
    ('CARMANGERIA MOLDOVEI SRL', 'Bun platnic, fara restante', 'ANA', date '2024-02-05');

insert into part_mon_conta (partener, moneda, conts_client, conta_client, conts_furn, conta_furn, conts_avzf, conta_avzf) values
    ('CARMANGERIA MOLDOVEI SRL', 'RON', '4111', '4111.01', null, null, null, null),
    ('AGROMEC DOBROGEA SA', 'RON', null, null, '401', '401.01', '408', '408.01'),
    ('AGROMEC DOBROGEA SA', 'EUR', null, null, '401', '401.02', null, null);
