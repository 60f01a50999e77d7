-- A travel agency's bookings and flights beside the company's own jobs; the destinations are typed
-- as operators type them, several spellings of one place.

insert into to_do_list_mod_transport (to_do_list_mod_transport, discontinued) values
    ('Avion', false), ('Autocar', false), ('Croaziera', false), ('Individual', false),
    ('Tren', true);

insert into gr_com_int (gr_com_int, discontinued) values
    ('Grecia', false), ('Turcia', false), ('Egipt', false), ('Romania', false),
    ('Charter', false), ('Interne', false), ('Bulgaria', true);

insert into com_int (com_int, den_comanda, data_incep, data_sf, com_int_sup, gr_com_int, tip_com_int,
                     data_confirmare_decont, partener, da_nu_voucher, conts_gest, conta_gest,
                     tara_destinatie, oras_destinatie, to_do_list_mod_transport, aeroport_destinatie,
                     ora_plecare, ora_sosire, zi_din_saptamana, loc, tip_centru_cost, moneda,
                     eu_punct_lucru, tara_plecare, oras_plecare, aeroport_plecare, nume_hotel,
                     val_comanda, proc_regie_controlat, nr_ore_manopera, obs_aproviz, cant_lans,
                     da_nu_returnare_piese_inlocuite, data_sf_estimata, data_sf_initiala,
                     data_emitere, emitent_com_int, discontinued) values
    ('CH-2025-OTP-HER', 'Charter Bucuresti - Heraklion, vara 2025', date '2025-06-01', date '2025-09-28', null,
     'Charter', 'ZBOR', null, null, false, null, null, 'Grecia', 'Heraklion', 'Avion', 'HER',
     '06:40', '08:25', 'Duminica', null, 'CURSA', 'EUR', 'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP',
     null, 182400.00, null, null, 'Contract charter 18 rotatii', 18, true, null, date '2025-09-28',
     date '2025-01-15', 'QUV', false),
    ('R-2025-0001', 'Sejur Creta - familia Popa', date '2025-07-06', date '2025-07-13', 'CH-2025-OTP-HER',
     'Grecia', 'SEJUR', timestamp '2025-07-20 10:15:00', 'FARMACIA SFANTA MARIA SRL', true, '411', '411',
     'Grecia', 'Heraklion', 'Avion', 'HER', '06:40', '08:25', 'Duminica', null, null, 'EUR',
     'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP', 'Aldemar Knossos Royal', 2840.00, null, null,
     '2 adulti + 1 copil', 3, true, null, date '2025-07-13', date '2025-02-03', 'QUV', false),
    ('R-2025-0002', 'Sejur Creta - Ionescu Maria', date '2025-07-13', date '2025-07-20', 'CH-2025-OTP-HER',
     'Grecia', 'SEJUR', null, 'IONESCU MARIA', true, '411', '411', 'GRECIA', 'Heraklion', 'Avion', 'HER',
     '06:40', '08:25', 'Duminica', null, null, 'EUR', 'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP',
     'Stella Palace', 1460.50, null, null, null, 2, true, null, date '2025-07-20', date '2025-02-11', 'ANA', false),
    ('R-2025-0003', 'Sejur Creta - grup Birotica', date '2025-08-03', date '2025-08-10', 'CH-2025-OTP-HER',
     'Grecia', 'SEJUR', null, 'BIROTICA ARDEALUL SRL', false, '411', '411', 'Grecia ', 'Creta', 'Avion', 'HER',
     '06:40', '08:25', 'Duminica', null, null, 'EUR', 'Magazin Cluj', 'Romania', 'Cluj-Napoca', 'CLJ',
     null, 11250.00, null, null, '10 persoane', 10, true, null, null, date '2025-03-02', 'ANA', false),
    ('R-2025-0004', 'Antalya all inclusive - Electro Vest', date '2025-09-10', date '2025-09-17', null,
     'Turcia', 'SEJUR', null, 'ELECTRO VEST TIMIS SRL', true, '411', '411', 'Turcia', 'Antalya', 'Avion', 'AYT',
     '05:55', '08:40', 'Miercuri', null, null, 'EUR', 'Sediu Bucuresti', 'Romania', 'Timisoara', 'TSR',
     'Rixos Downtown', 6120.00, null, null, null, 4, true, null, null, date '2025-04-18', 'QUV', false),
    ('R-2025-0005', 'Antalia - Horeca Central', date '2025-09-14', date '2025-09-21', null,
     'Turcia', 'SEJUR', null, 'HORECA CENTRAL BRASOV SRL', false, '411', '411', 'turcia', 'Antalia', 'Avion', 'AYT',
     '05:55', '08:40', 'Duminica', null, null, 'EUR', 'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP',
     null, 3390.00, null, null, null, 2, true, null, null, date '2025-05-06', 'QUV', false),
    ('R-2025-0006', 'Hurghada - Grandis Logistic', date '2025-10-20', date '2025-10-27', null,
     'Egipt', 'SEJUR', null, 'GRANDIS LOGISTIC SRL', false, '411', '411', 'Egipt', 'Hurghada', 'Avion', 'HRG',
     '07:10', '09:30', 'Luni', null, null, 'EUR', 'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP',
     'Steigenberger Aqua Magic', 4875.00, null, null, null, 3, true, null, null, date '2025-06-30', 'ANA', false),
    ('R-2025-0007', 'Circuit Bucovina - Carmangeria Moldovei', date '2025-05-02', date '2025-05-05', null,
     'Romania', 'CIRCUIT', null, 'CARMANGERIA MOLDOVEI SRL', true, '411', '411', 'România', 'Suceava', 'Autocar', null,
     '07:00', null, 'Vineri', null, null, 'RON', 'Sediu Bucuresti', 'Romania', 'Bucuresti', null,
     'Pensiunea Bucovina', 7800.00, null, null, 'Circuit manastiri', 12, true, null, null, date '2025-03-21', 'QUV', false),
    ('R-2025-0008', 'Brasov weekend - Distributie Ștefănești', date '2025-02-14', date '2025-02-16', null,
     'Romania', 'SEJUR', null, 'DISTRIBUTIE ȘTEFĂNEȘTI SRL', false, '411', '411', 'Romania', 'Brașov', 'Individual', null,
     null, null, null, null, null, 'RON', 'Sediu Bucuresti', 'Romania', 'Bucuresti', null,
     'Aro Palace', 2150.00, null, null, null, 2, true, null, null, date '2025-01-28', 'ANA', false),
    ('R-2024-0187', 'Sejur Corfu 2024 - Agromec Dobrogea', date '2024-08-11', date '2024-08-18', null,
     'Grecia', 'SEJUR', timestamp '2024-08-30 12:00:00', 'AGROMEC DOBROGEA SA', true, '411', '411', 'Grecia', 'Corfu', 'Avion', 'CFU',
     '09:15', '10:40', 'Duminica', null, null, 'EUR', 'Sediu Bucuresti', 'Romania', 'Constanta', 'CND',
     'Mayor La Grotta Verde', 3980.00, null, null, null, 2, true, null, null, date '2024-04-02', 'QUV', true),
    ('INT-2025-001', 'Renovare birou Cluj', date '2025-01-06', null, null,
     'Interne', 'LUCRARE', null, null, false, null, null, null, null, null, null,
     null, null, null, 'Magazin Cluj', 'REGIE', 'RON', 'Magazin Cluj', null, null, null,
     null, 18500.00, 12.50000, 96, 'Zugraveli si mobilier', 1, false, date '2025-04-30', date '2025-03-31',
     date '2025-01-06', 'ANA', false),
    ('INT-2024-014', 'Targ de turism Bucuresti', date '2024-11-14', date '2024-11-17', null,
     'Interne', 'PROIECT', null, null, false, null, null, '', '', null, null,
     null, null, null, 'Administrativ', 'REGIE', 'RON', 'Sediu Bucuresti', null, null, null,
     null, 9400.00, null, 40, 'Stand si materiale', 1, false, null, null, date '2024-09-10', 'QUV', false);

insert into to_do_list_tip_op_rezervare (scv, operatie, da_nu_operatie_principala, nr_zile_fata_de_referinta,
                                         da_nu_referinta_data_incep, to_do_list_mod_transport) values
    (1, 'Confirmare rezervare hotel', true, -30, true, null),
    (2, 'Incasare avans', true, -21, true, null),
    (3, 'Emitere bilete avion', true, -7, true, 'Avion'),
    (4, 'Trimitere voucher client', false, -3, true, null),
    (5, 'Confirmare transfer aeroport', false, -2, true, 'Avion'),
    (6, 'Decont final', true, 10, false, null);

insert into to_do_list_ag_turism_rezervare (com_int, operatie, data_limita_rezolvare, data_rezolvare, agent_rezolvat, obs) values
    ('R-2025-0001', 'Confirmare rezervare hotel', date '2025-06-06', timestamp '2025-06-02 11:20:00', 'QUV', null),
    ('R-2025-0001', 'Incasare avans', date '2025-06-15', timestamp '2025-06-10 09:05:00', 'ANA', 'Plata prin OP'),
    ('R-2025-0001', 'Emitere bilete avion', date '2025-06-29', null, null, null),
    ('R-2025-0004', 'Confirmare rezervare hotel', date '2025-08-11', null, null, 'Asteptam raspuns hotel'),
    ('R-2025-0004', 'Trimitere voucher client', date '2025-09-07', null, null, null);
