-- The demo company's structure: its work-point types, a point closed since 2023, the COVID
-- closures of 2020, a storekeeper and a second commission agent, warehouses, partner groups,
-- workplaces and cost locations.

insert into tip_punct_lucru (tip_punct_lucru, discontinued) values
    ('Sediu', false), ('Magazin', false), ('Depozit', false), ('Birou', false), ('Chiosc', true);

-- Closed in 2023; its goods were handled by the Ploiesti depot.
insert into eu_punct_lucru (eu_punct_lucru, localit, da_nu_pret_pe_punct_lucru, adresa_punct_lucru,
                            strada, nr_strada, cod_postal, tip_punct_lucru, eu_punct_lucru_procesare,
                            discontinued)
values
    ('Punct Constanta', 'Constanta', false, 'Bd. Aurel Vlaicu nr. 114', 'Aurel Vlaicu', '114', '900498',
     'Depozit', 'Depozit Ploiesti', true);

insert into eu_punct_lucru_perioade_covid (eu_punct_lucru, data_incep_covid, data_sf_covid, emitent) values
    ('Magazin Cluj', date '2020-03-23', date '2020-05-14', 'QUV'),
    ('Magazin Cluj', date '2020-11-09', date '2020-11-29', 'ANA'),
    ('Sediu Bucuresti', date '2020-03-23', date '2020-04-30', 'QUV');

insert into emitent (emitent, eu_punct_lucru, moneda, ci_nume, ci_serie, ci_nr, ci_data_elib, ci_elib,
                     cnp, functie, este_emitent, este_operator, este_comisionar, operator_parola,
                     data_ins, proc_comisionar, discontinued)
values
    ('ELENA', 'Depozit Ploiesti', 'RON', 'Dumitrescu Elena', 'PH', '612087', date '2020-02-14',
     'SPCLEP Ploiesti', '2830914290038', 'Gestionar', true, true, false, 'ed1983',
     date '2019-05-02', null, false),
    ('VLAD', 'Magazin Cluj', 'RON', 'Vladescu Mihai', 'CJ', '418822', date '2022-11-08',
     'SPCLEP Cluj-Napoca', '1900227125793', 'Agent comercial', false, false, true, 'vm1990',
     date '2023-01-09', 3.0000, false),
    ('SORIN', null, 'RON', 'Stan Sorin', 'IF', '301457', date '2016-04-19',
     'SPCLEP Voluntari', '1750611410046', 'Agent comercial', false, false, true, 'ss1975',
     date '2016-05-03', 2.0000, true);

insert into tip_mag (tip_mag, discontinued) values
    ('Depozit', false), ('Magazin', false), ('Consignatie', false), ('Custodie', true);

insert into magazie (magazie, den_magazie, eu_punct_lucru, gestionar, localit, adresa, tip_mag, jurnal,
                     data_blocare, aq, operator_blocare, data_actiune, da_nu_pos, da_nu_modif_pret_pos,
                     da_nu_cod_bare, magazie_sup, data_licitatie, da_nu_magazie_rezervare, discontinued)
values
    ('M01', 'Depozit central Bucuresti', 'Sediu Bucuresti', 'QUV', 'Bucuresti', 'Str. Matei Basarab nr. 47',
     'Depozit', 'JG01', date '2025-03-31', false, 'QUV', timestamp '2025-04-02 09:00:00', false, false, true,
     null, null, false, false),
    ('M02', 'Magazin Cluj', 'Magazin Cluj', 'ANA', 'Cluj-Napoca', 'Str. Memorandumului nr. 8',
     'Magazin', 'JG02', date '2025-03-31', false, 'QUV', timestamp '2025-04-02 09:05:00', true, false, true,
     'M01', null, false, false),
    ('M03', 'Depozit Ploiesti', 'Depozit Ploiesti', 'ELENA', 'Ploiesti', 'Sos. Vestului nr. 22',
     'Depozit', 'JG03', null, true, null, null, false, false, true,
     'M01', null, false, false),
    ('M04', 'Rezervari clienti Ploiesti', 'Depozit Ploiesti', 'ELENA', 'Ploiesti', 'Sos. Vestului nr. 22',
     'Depozit', 'JG03', null, false, null, null, false, false, false,
     'M03', null, true, false),
    ('M09', 'Depozit Constanta (inchis)', 'Punct Constanta', 'ELENA', 'Constanta', 'Bd. Aurel Vlaicu nr. 114',
     'Depozit', 'JG03', date '2023-06-30', false, 'QUV', timestamp '2023-07-03 16:42:00', false, false, false,
     null, date '2023-09-15', false, true);

insert into gr_partener (gr_partener, gr_partener_den, gr_partener_sup, discontinued) values
    ('CLIENTI', 'Clienti', null, false),
    ('FURNIZORI', 'Furnizori', null, false),
    ('CLIENTI EN GROS', 'Clienti en gros (distribuitori)', 'CLIENTI', false),
    ('CLIENTI HORECA', 'Hoteluri, restaurante, cafenele', 'CLIENTI', false),
    ('FURNIZORI EXTERNI', 'Furnizori din import', 'FURNIZORI', false),
    ('DIVERSE', 'Diverse (nu se mai foloseste)', null, true);

insert into locm (cod_locm, den_locm, eu_punct_lucru, da_nu_nota_co, discontinued) values
    ('LM01', 'Contabilitate si administrativ', 'Sediu Bucuresti', true, false),
    ('LM02', 'Vanzari magazin Cluj', 'Magazin Cluj', false, false),
    ('LM03', 'Receptie si livrari Ploiesti', 'Depozit Ploiesti', false, false),
    ('LM09', 'Depozit Constanta', 'Punct Constanta', false, true);

insert into loc (loc, eu_punct_lucru, loc_sup, loc_detalii, com_int, conts_gest, conta_gest, discontinued) values
    ('Administrativ', 'Sediu Bucuresti', null, 'Cheltuieli generale ale sediului', null, '371', '371.01', false),
    ('Magazin Cluj', 'Magazin Cluj', null, 'Vanzari cu amanuntul', null, '371', '371.02', false),
    ('Depozit Ploiesti', 'Depozit Ploiesti', null, 'Depozit en gros', null, '371', '371.03', false),
    ('Rampa Ploiesti', 'Depozit Ploiesti', 'Depozit Ploiesti', 'Incarcare si descarcare', null, '371', '371.03', false),
    ('Depozit Constanta', 'Punct Constanta', null, 'Inchis din 2023', null, '371', '371.04', true);
