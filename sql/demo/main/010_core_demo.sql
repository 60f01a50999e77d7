-- Demo company: a small Bucharest wholesaler with a shop in Cluj and a depot in Ploiesti.

insert into lang (lang, da_nu_traducere_articol) values
    ('EN', false);

insert into eu_punct_lucru (eu_punct_lucru, localit, da_nu_pret_pe_punct_lucru,
                            cod_fiscal_punct_lucru, adresa_punct_lucru, strada, nr_strada,
                            cod_postal, sector, tip_punct_lucru, banca_pl, cont_banca_pl,
                            conts_decontari, conta_decontari, eu_punct_lucru_procesare,
                            ora_modificare_pret_punct_lucru)
values
    ('Sediu Bucuresti', 'Bucuresti', false, '14938570', 'Str. Matei Basarab nr. 47',
     'Matei Basarab', '47', '030671', '3', 'Sediu', 'Banca Transilvania',
     'RO11BTRLRONCRT0326781401', null, null, null, null),
    ('Magazin Cluj', 'Cluj-Napoca', true, null, 'Str. Memorandumului nr. 8',
     'Memorandumului', '8', '400114', null, 'Magazin', 'ING Bank',
     'RO21INGB0000999901234567', '482', '482.01', 'Sediu Bucuresti', interval '07:30'),
    ('Depozit Ploiesti', 'Ploiesti', false, null, 'Sos. Vestului nr. 22',
     'Soseaua Vestului', '22', '100298', null, 'Depozit', 'BCR',
     'RO09RNCB0082044327650001', '482', '482.02', 'Sediu Bucuresti', null);

-- QUV works in the forms' own (Romanian) captions; ANA in English.
insert into emitent (emitent, eu_punct_lucru, banca_eu_default, cont_banca_eu_default, casa,
                     moneda, ci_nume, ci_serie, ci_nr, ci_data_elib, ci_elib, cnp, functie,
                     este_emitent, este_operator, este_comisionar, operator_parola,
                     da_nu_schimbare_pl, da_nu_adaugare_partener, da_nu_adaugare_articol,
                     da_nu_acces_la_politica_pret, da_nu_modif_data_listare,
                     da_nu_acces_limita_creditare, nr_zile_prezentare_doc, data_ins,
                     em_email_adr, lang, proc_comisionar)
values
    ('QUV', 'Sediu Bucuresti', 'Banca Transilvania', 'RO11BTRLRONCRT0326781401', 'Casa Sediu',
     'RON', 'Popescu Ion', 'RX', '482913', date '2019-03-11', 'SPCEP Sector 3',
     '1970315401234', 'Administrator', true, true, false, 'qzj',
     true, true, true, true, true, true, 30, date '2015-01-05',
     'ion.popescu@carpatica-demo.ro', null, null),
    ('ANA', 'Magazin Cluj', 'ING Bank', 'RO21INGB0000999901234567', 'Casa Cluj',
     'RON', 'Ionescu Ana', 'CJ', '731204', date '2021-09-02', 'SPCLEP Cluj-Napoca',
     '2850512130212', 'Operator vanzari', true, true, false, 'ana2025',
     false, true, false, false, false, false, 7, date '2021-10-01',
     'ana.ionescu@carpatica-demo.ro', 'EN', null),
    ('MARIN', null, null, null, null,
     'RON', 'Marin Gheorghe', 'PH', '550318', date '2018-06-20', 'SPCLEP Ploiesti',
     '1780704290021', 'Agent comercial', false, false, true, 'mg1978',
     false, false, false, false, false, false, null, date '2018-07-01',
     null, null, 2.5000);

insert into eu (eu, tip_societate, data_incep_activitate, cod_caen, tip_contabilitate,
                eu_sediu, localit, cod_siruta, cod_postal_adresa, strada, nr_strada, sector,
                adresa, telefon, email_adr, web_adr,
                cod_cci, atribut_fiscal, reg_comert_nr_ord, reg_comert_jud, reg_comert_nr,
                reg_comert_data, tip_administrare_soc, capital_social, trezoreria,
                trezoreria_cont, proc_impozit_profit, proc_penaliz_intirziere, metoda_stoc,
                val_limita_casa_lei, da_nu_fact_pe_calc, da_nu_bon_pe_calc, pret_nir_cu_tva,
                da_nu_rezervare_stoc, eu_cui, eu_cif, casa_asig_sanatate, norma,
                data_denominare, tara, mod_plata_tva, eu_reprezentant_legal, jas_ip, jas_ip_ext)
values
    ('CARPATICA DISTRIBUTIE SRL', 'SRL', date '2003-04-15', '4690', 'Partida dubla',
     'Bucuresti', 'Bucuresti', 179169, '030671', 'Matei Basarab', '47', '3',
     'Bucuresti, Sector 3, Str. Matei Basarab nr. 47', '021 320 45 67',
     'office@carpatica-demo.ro', 'www.carpatica-demo.ro',
     '14938570', 'RO', 'J40/5812/2003', 'J40', '5812',
     date '2003-04-15', 'Administrator unic', '200 lei', 'Trezoreria Sector 3',
     'RO67TREZ7005069XXX012345', 16.00, 0.0200, 'CMP',
     50000.00, true, true, false,
     true, '14938570', 'RO14938570', '_B', 8,
     date '2024-12-31', 'RO', 'lunar', 'Popescu Ion', '127.0.0.1:8080', '127.0.0.1:8081');

insert into aplicatie (aplicatie, data_blocare, operator_blocare, data_actiune_blocare,
                       data_sold_initial, data_co, operator_co, data_actiune_co, nume_exe)
values
    ('Contabilitate', date '2024-12-31', 'QUV', timestamp '2025-01-20 10:15:00',
     date '2015-01-01', date '2024-12-31', 'QUV', timestamp '2025-01-20 10:20:00',
     'QuvContabilitate.exe'),
    ('Gestiune', date '2025-03-31', 'QUV', timestamp '2025-04-02 09:00:00',
     date '2015-01-01', null, null, null, 'QuvGestiune.exe'),
    ('Facturare', null, null, null, date '2015-01-01', null, null, null, 'QuvFacturare.exe'),
    ('Fundarelista', null, null, null, null, null, null, null, 'Fundarelista.exe');

-- ip_quv_gen and port_quv_gen are set to the demo server by the loader.
insert into config_quv (da_nu_ssl, ip_quv_gen, port_quv_gen, versiune_quv, da_nu_super_login,
                        text_body_mail_fact_ci, text_body_mail_op_pl, cod_bare_nr_incep,
                        cod_bare_nr_sf, text_body_mail_confirmare_sold,
                        text_body_instiintare_plata, da_nu_cod_bare_doc,
                        da_nu_inchid_turism_grup, da_nu_pos_nou,
                        da_nu_verif_pret_la_listare_factura, da_nu_verif_stoc_la_listare_factura)
values
    (false, '127.0.0.1', 5432, '14.04.2025', true,
     'Buna ziua,' || chr(10) || chr(10) || 'Va transmitem atasat factura emisa de Carpatica Distributie SRL.' || chr(10) || chr(10) || 'Cu stima,',
     'Buna ziua,' || chr(10) || chr(10) || 'Va transmitem atasat ordinul de plata.' || chr(10) || chr(10) || 'Cu stima,',
     594123400000, 594123499999,
     'Buna ziua,' || chr(10) || chr(10) || 'Va rugam sa confirmati soldul atasat.' || chr(10) || chr(10) || 'Cu stima,',
     'Buna ziua,' || chr(10) || chr(10) || 'Va instiintam ca plata a fost efectuata.' || chr(10) || chr(10) || 'Cu stima,',
     false, false, true, true, true);

-- English captions for ANA. Keys are lower case and keep "&" mnemonics.
insert into den_frm_lang (lang, den, den_lang) values
    ('EN', 'ok', 'OK'),
    ('EN', 'salveaza', 'Save'),
    ('EN', 'restaureaza', 'Restore'),
    ('EN', 'grid', 'Grid'),
    ('EN', 'inactiv', 'Inactive'),
    ('EN', 'filtru', 'Filter'),
    ('EN', 'parola veche', 'Old password'),
    ('EN', 'parola noua', 'New password'),
    ('EN', 'confirma parola', 'Confirm password'),
    ('EN', 'accepta', 'Accept'),
    ('EN', 'anuleaza', 'Cancel'),
    ('EN', 'denumireraport', 'Report name'),
    ('EN', 'raport', 'Report'),
    ('EN', 'tipizat', 'Form type'),
    ('EN', 'valuta', 'Foreign currency'),
    ('EN', 'e&xportgrid', 'E&xport grid'),
    ('EN', '&deschide', '&Open'),
    ('EN', 'emitent', 'Operator'),
    ('EN', 'eupunctlucru', 'Work point'),
    ('EN', 'localitate', 'Locality'),
    ('EN', 'adresa', 'Address'),
    ('EN', 'codfiscal', 'Fiscal code'),
    ('EN', 'telefon', 'Phone'),
    ('EN', 'moneda', 'Currency'),
    ('EN', 'denumire moneda', 'Currency name'),
    ('EN', 'banca', 'Bank'),
    ('EN', 'judet', 'County'),
    ('EN', 'tara', 'Country'),
    ('EN', 'puncte lucru', 'Work points');

insert into raport_tipizate (raport, den_raport, da_nu_valuta, da_nu_email, tipizat,
                             r_java_service, da_nu_r_java_service, cod_tipizat,
                             producator_tipizat, baza_legala, data_ins)
values
    ('Factura', 'Factura fiscala', false, true, 'FACTURA', 'FacturaClient', true,
     '14-4-10/A', 'Tipografia Universul', 'Legea 227/2015', timestamp '2024-01-10 09:00:00'),
    ('FacturaValuta', 'Factura fiscala in valuta', true, true, 'FACTURA', 'FacturaClientValuta',
     true, '14-4-10/A', 'Tipografia Universul', 'Legea 227/2015', timestamp '2024-01-10 09:05:00'),
    ('Chitanta', 'Chitanta', false, false, 'CHITANTA', 'Chitanta', true,
     '14-4-1', 'Tipografia Universul', 'OMFP 2634/2015', timestamp '2024-01-10 09:10:00');
