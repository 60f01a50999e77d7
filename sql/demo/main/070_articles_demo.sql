-- Demo article register of the wholesaler: units, groups, lists and some forty articles, with
-- English names for half of them.

insert into um (um, um_inf, putere, da_nu_nr_etichete_cb, da_nu_cant_intreg, discontinued) values
    ('BUC', 'BUC', 1, true, true, false),
    ('KG', 'G', 3, false, false, false),
    ('G', 'G', 1, false, false, false),
    ('L', 'ML', 3, false, false, false),
    ('ML', 'ML', 1, false, false, false),
    ('M', 'CM', 2, false, false, false),
    ('KM', 'M', 3, false, false, false),
    ('SET', 'BUC', 1, true, true, false),
    ('CUT', 'BUC', 1, true, true, false),
    ('PAC', 'BUC', 1, true, true, false),
    ('BAX', 'BUC', 1, true, true, false),
    ('TO', 'KG', 3, false, false, false),
    ('MC', 'L', 3, false, false, false),
    ('ORA', 'MIN', 1, false, false, false),
    ('PER', 'BUC', 1, true, true, true);

insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol, discontinued) values
    ('Marfuri', null, 'Marfuri de revanzare', false),
    ('Alimentare', 'Marfuri', 'Produse alimentare', false),
    ('Lactate', 'Alimentare', 'Lapte si produse lactate', false),
    ('Lapte', 'Lactate', 'Lapte de consum si lapte praf', false),
    ('Branzeturi', 'Lactate', 'Branzeturi si cascavaluri', false),
    ('Panificatie', 'Alimentare', 'Faina, malai si produse de panificatie', false),
    ('Cafea si ceai', 'Alimentare', 'Cafea, ceai si cacao', false),
    ('Dulciuri', 'Alimentare', 'Ciocolata, biscuiti si dulciuri', false),
    ('Conserve', 'Alimentare', 'Conserve si sosuri', false),
    ('Mezeluri', 'Alimentare', 'Mezeluri si preparate din carne', false),
    ('Bauturi', 'Marfuri', 'Bauturi', false),
    ('Bauturi nealcoolice', 'Bauturi', 'Sucuri si bauturi racoritoare', false),
    ('Ape minerale', 'Bauturi nealcoolice', 'Ape minerale si plate', false),
    ('Bauturi alcoolice', 'Bauturi', 'Bauturi alcoolice (accizabile)', false),
    ('Bere', 'Bauturi alcoolice', 'Bere', false),
    ('Vinuri', 'Bauturi alcoolice', 'Vinuri linistite si spumante', false),
    ('Spirtoase', 'Bauturi alcoolice', 'Bauturi spirtoase', false),
    ('Tutun', 'Marfuri', 'Produse din tutun (accizabile)', false),
    ('Nealimentare', 'Marfuri', 'Produse nealimentare', false),
    ('Detergenti', 'Nealimentare', 'Detergenti si produse de curatenie', false),
    ('Igiena', 'Nealimentare', 'Igiena personala', false),
    ('Electrice', 'Nealimentare', 'Becuri, baterii si mici electrice', false),
    ('Carti', 'Marfuri', 'Carti', false),
    ('Ambalaje', null, 'Ambalaje si paleti', false),
    ('Garantii SGR', 'Ambalaje', 'Garantii sistem depozit-returnare', false),
    ('Servicii', null, 'Servicii prestate', false),
    ('Papetarie', 'Nealimentare', 'Papetarie (nu se mai comercializeaza)', true);

insert into gr_articol_pret (gr_articol_pret, gr_articol_pret_sup, proc_abatere_pret_raft, proc_adaos_preferat, discontinued) values
    ('Alimente', null, 2.00, 18.00, false),
    ('Nealimentare', null, 3.00, 25.00, false),
    ('Bauturi alcoolice', 'Alimente', 1.50, 22.00, false),
    ('Servicii', null, 0.00, 30.00, false),
    ('Promotii', 'Alimente', 5.00, 10.00, true);

insert into articol_culoare (cod_culoare, den_culoare, discontinued) values
    ('FF0000', 'Rosu', false),
    ('00FF00', 'Verde', false),
    ('0000FF', 'Albastru', false),
    ('FF8000', 'Portocaliu', false),
    ('FFFF00', 'Galben', false),
    ('FFD700', 'Auriu', false),
    ('8B4513', 'Maro', false),
    ('000000', 'Negru', false),
    ('FFFFFF', 'Alb', false),
    ('808080', 'Gri', false),
    ('800080', 'Mov', true),
    ('   ', 'Fara culoare', false);

insert into tip_tratare_tva (tip_tratare_tva, den_tip_tratare_tva, da_nu_jurnal_cump, da_nu_jurnal_vanz, da_nu_tva_mare, da_nu_tva_mic, da_nu_tva_zero, discontinued) values
    ('NORMAL', 'Taxare normala', true, true, true, true, false, false),
    ('SCUTIT', 'Scutit cu drept de deducere', true, true, false, false, true, false),
    ('SCUTIT_FD', 'Scutit fara drept de deducere', true, true, false, false, true, false),
    ('INVERSA', 'Taxare inversa', true, true, true, false, false, false),
    ('INTRACOM', 'Livrare intracomunitara', false, true, false, false, true, false),
    ('EXPORT', 'Export', false, true, false, false, true, false),
    ('NEIMPOZ', 'Neimpozabil', false, false, false, false, true, false),
    ('REG_SPEC', 'Regim special agentii turism', true, true, true, false, false, true);

insert into tip_deductibilitate (tip_deductibilitate, den_tip_deductibilitate) values
    ('T', 'Deductibil total'),
    ('P', 'Deductibil partial (pro-rata)'),
    ('N', 'Nedeductibil'),
    ('J', 'Deductibil 50% (autoturisme)');

insert into gr_art_contare (gr_art_contare, conts_cump, conta_cump, conts_chelt, conta_chelt, conts_vanz, conta_vanz, da_nu_stocabil, da_nu_produs) values
    ('MARFURI', '371', '371', '607', '607', '707', '707', true, false),
    ('AMBALAJE', '381', '381', '608', '608', '708', '708', true, false),
    ('CARTI', '371', '371.01', '607', '607.01', '707', '707.01', true, false),
    ('SERVICII', '628', '628', null, null, '704', '704', false, false),
    ('PRODUSE', '345', '345', '711', '711', '701', '701', true, true);

insert into gr_art_contare_furn_cl (gr_art_contare_furn_cl) values
    ('Furnizori interni marfa'),
    ('Furnizori externi marfa'),
    ('Clienti interni'),
    ('Clienti UE'),
    ('Clienti export');

insert into tip_chelt_pr (tip_chelt_pr, discontinued) values
    ('Materii prime', false),
    ('Manopera', false),
    ('Energie', false),
    ('Amortizare', false),
    ('Transport', false),
    ('Regie', true);

insert into tip_dealer (tip_dealer, proc_dealer, tip_politica_pret, discontinued) values
    ('HORECA', 8.00, 'ANGRO', false),
    ('Magazin', 5.00, 'ANGRO', false),
    ('Distribuitor', 12.00, 'DISTRIB', false),
    ('Hipermarket', 15.00, 'RETEA', false),
    ('Online', 3.00, 'RETAIL', true);

insert into comis_vandabilitate_art (comis_vandabilitate_art, proc_comis, discontinued) values
    ('A - vandabilitate mare', 1.00, false),
    ('B - vandabilitate medie', 2.00, false),
    ('C - vandabilitate mica', 3.50, false),
    ('D - stoc lent', 5.00, true);

insert into tarif_vamal (poz_tarifara, den_poz_tarifara, proc_taxa_vamala, saft_poz_tarifara, discontinued, proc_acciza, val_acciza_hl) values
    ('04012011', 'Lapte cu grasime intre 1% si 6%, in ambalaje de max. 2 l', 0.00, '04012011', false, null, null),
    ('04069099', 'Alte branzeturi', 0.00, '04069099', false, null, null),
    ('09012100', 'Cafea prajita, nedecafeinizata', 7.50, '09012100', false, null, null),
    ('22011011', 'Ape minerale naturale, fara dioxid de carbon', 0.00, '22011011', false, null, null),
    ('22030001', 'Bere din malt, in recipiente de max. 10 l', 0.00, '22030001', false, null, 4.73),
    ('22042138', 'Vinuri albe cu denumire de origine protejata', 0.00, '22042138', false, null, 0.00),
    ('22083011', 'Whisky single malt, in recipiente de max. 2 l', 0.00, '22083011', false, null, 4186.89),
    ('24031910', 'Tutun de fumat, in ambalaje de max. 500 g', 74.90, '24031910', false, null, null),
    ('34022090', 'Preparate tensioactive pentru spalat', 4.00, '34022090', false, null, null),
    ('85395000', 'Lampi si tuburi cu diode emitatoare de lumina (LED)', 2.00, '85395000', false, null, null),
    ('85061011', 'Pile si baterii alcaline cilindrice', 4.70, '85061011', true, null, null);

insert into taxa_verde (taxa_verde, den_taxa_verde, temei_legal, um, discontinued) values
    ('ECHIP-ILUMINAT', 'Contributie echipamente de iluminat', 'OUG 5/2015, HG 1132/2008', 'BUC', false),
    ('BATERII-PORTABILE', 'Contributie baterii si acumulatori portabili', 'HG 1132/2008', 'KG', false),
    ('ELECTRO-MARI', 'Contributie echipamente electrice mari', 'OUG 5/2015', 'BUC', false),
    ('AMBALAJE-VECHI', 'Taxa ambalaje (regim vechi)', 'OUG 196/2005', 'KG', true);

insert into taxa_verde_val (taxa_verde, data_aplicare, val_taxa_verde) values
    ('ECHIP-ILUMINAT', date '2023-01-01', 0.40),
    ('ECHIP-ILUMINAT', date '2025-01-01', 0.50),
    ('BATERII-PORTABILE', date '2023-01-01', 4.00),
    ('BATERII-PORTABILE', date '2025-01-01', 4.50),
    ('ELECTRO-MARI', date '2024-01-01', 20.00);

insert into drepturi_autor_reguli_calcul (regula_calcul, detalii_regula_calcul_drepturi_autor, discontinued) values
    ('PV_NET', 'Procent din pretul de vanzare net al exemplarelor vandute', false),
    ('PV_BRUT', 'Procent din pretul de vanzare cu TVA', false),
    ('FIX', 'Suma fixa pe titlu, platita la semnarea contractului', false),
    ('TIRAJ', 'Suma pe exemplar tiparit', true);

insert into brand (brand, discontinued) values
    ('ABC', false), ('Amphora', false), ('Ardealul', false), ('Ariel', false), ('Borsec', false),
    ('Boromir', false), ('Cappy', true), ('Cotnari', false), ('Dorna', false), ('Dove', false),
    ('Duracell', false), ('Eugenia', false), ('Fairy', false), ('Hochland', false),
    ('Jack Daniel''s', false), ('Jacobs', false), ('Kent', false), ('Lipton', false),
    ('Margaritar', false), ('Napolact', false), ('Nescafe', true), ('Olympus', false),
    ('Philips', false), ('Poiana', false), ('President', false), ('Prigat', false),
    ('Pufina', false), ('Salbac', false), ('Tecuci', false), ('Titan', false),
    ('Unisol', false), ('Ursus', false), ('Zuzu', false);

insert into activitate (activitate, discontinued, activitate_superioara) values
    ('Comert', false, null),
    ('Comert cu ridicata', false, 'Comert'),
    ('Comert cu amanuntul', false, 'Comert'),
    ('Servicii', false, null),
    ('Transport', false, 'Servicii'),
    ('Editura', false, null),
    ('Import direct', true, 'Comert');

insert into gr_articol_394 (cod_gr_articol_394, gr_articol_394, discontinued) values
    ('T', 'Tutun si produse din tutun', false),
    ('B', 'Bauturi alcoolice', false),
    ('C', 'Cereale si plante tehnice', false),
    ('M', 'Materiale lemnoase', false),
    ('D', 'Deseuri feroase si neferoase', false),
    ('E', 'Energie electrica', true);

insert into caen (cod_caen, descriere, tarif) values
    ('4631', 'Comert cu ridicata al fructelor si legumelor', 0),
    ('4633', 'Comert cu ridicata al produselor lactate, oualor, uleiurilor si grasimilor comestibile', 0),
    ('4634', 'Comert cu ridicata al bauturilor', 0),
    ('4635', 'Comert cu ridicata al produselor din tutun', 0),
    ('4639', 'Comert cu ridicata nespecializat de produse alimentare, bauturi si tutun', 0),
    ('4644', 'Comert cu ridicata al produselor din ceramica, sticlarie si al produselor de intretinere', 0),
    ('4690', 'Comert cu ridicata nespecializat', 0),
    ('4711', 'Comert cu amanuntul in magazine nespecializate, cu vanzare predominanta de produse alimentare, bauturi si tutun', 0),
    ('4941', 'Transporturi rutiere de marfuri', 0),
    ('5210', 'Depozitari', 0),
    ('5811', 'Activitati de editare a cartilor', 0);

insert into eu_caen (cod_cci, cod_caen) values
    ('14938570', '4690'),
    ('14938570', '4639'),
    ('14938570', '4711'),
    ('14938570', '5210');

-- Twelve exit types: the list the record label is checked on.
insert into tip_ies_mif (tip_ies_mif, discontinued) values
    ('Vanzare', false),
    ('Casare', false),
    ('Donatie', false),
    ('Lipsa la inventar', false),
    ('Transfer intre gestiuni', false),
    ('Aport la capital', false),
    ('Sacrificare', false),
    ('Moarte naturala', false),
    ('Furt', false),
    ('Distrugere calamitate', false),
    ('Restituire leasing', false),
    ('Iesire din evidenta', true);

insert into categorie (categorie, categorie_sup) values
    ('Animale', null),
    ('Bovine', 'Animale'),
    ('Vaci de lapte', 'Bovine'),
    ('Vitei', 'Bovine'),
    ('Ovine', 'Animale'),
    ('Produse', null),
    ('Bauturi la raft', 'Produse'),
    ('Lactate la raft', 'Produse');

insert into acciza (acciza_id, den_acciza, cod_acciza_ro, val_acciza_um, um, saft_acciza, conts, conta, discontinued) values
    (1, 'Bere - acciza pe hl/grad Plato', 'B000', 4.73, 'L', '500', '446', '446.01', false),
    (2, 'Vinuri linistite', 'V000', 0, 'L', '500', '446', '446.01', false),
    (3, 'Alcool etilic - bauturi spirtoase', 'A000', 4186.89, 'L', '500', '446', '446.01', false),
    (4, 'Tigarete - acciza totala la 1000 buc', 'T200', 666.47, 'BUC', '500', '446', '446.02', false),
    (5, 'Tutun de fumat', 'T400', 602.98, 'KG', '500', '446', '446.02', false),
    (6, 'Produse energetice - benzina', 'E100', 2823.57, 'TO', '500', '446', '446.03', true);

insert into site_gr_art (partener, gr_art) values
    ('EMAG MARKETPLACE', 'Bacanie'),
    ('EMAG MARKETPLACE', 'Bauturi'),
    ('FREYA ONLINE SRL', 'Lactate'),
    ('FREYA ONLINE SRL', 'Bauturi alcoolice');

insert into articol (articol, cod_art, grupa_articol, um, proc_tva, pret_amanunt, pret_vanz_lei, da_nu_stocabil, cod_bare, cod_ean, tip_tratare_tva, gr_art_contare, da_nu_listare_catalog, apare_furn, apare_client, rotunjire_lei, moneda, conts_cump, conta_cump, conts_chelt, conta_chelt, conts_venit, conta_venit, data_ins, emitent, den_scurta, poz_tarifara, gr_articol_pret, cod_nc, cod_gr_articol_394, producator, brand, cod_la_producator, nr_zile_perisabilitate, da_nu_contact_alimentar, cod_culoare, articol_gar_sgr, nr_articole_gar_sgr, acciza_id, grad_alcoolic, capacitate_litri, risc_evaziune_fiscala_etransport, risc_evaziune_fiscala, taxa_verde, nr_luni_garantie, da_nu_garantie, da_nu_ambalaj, da_nu_operatie, latime_cm, adancime_cm, inaltime_cm, greutate_neta, isbn_carte, autor_carte, an_aparitie_carte, nr_pagini_carte, data_aparitie, discontinued)
values
    ('Lapte UHT Zuzu 3,5% 1L', 'LAP001', 'Lapte', 'BUC', 9, 7.49, 6.87, true, '5941234000013', '5941234000013', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-01-01 09:00:00', 'ANA', 'Lapte UHT Zuzu 3,5% 1L', '04012011', 'Alimente', '04012011', null, 'Albalact SA', 'Zuzu', 'ZZ-UHT35-1', 120, true, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Lapte praf ABC Junior 400g', 'LAP002', 'Lapte', 'BUC', 9, 32.9, 30.18, true, '5941234000020', '5941234000020', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-02-02 09:01:00', 'QUV', 'Lapte praf ABC Junior 400g', '04012011', 'Alimente', '04012011', null, 'Nutricia Romania SRL', 'ABC', null, 540, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Iaurt grecesc Olympus 2% 150g', 'IAU001', 'Lactate', 'BUC', 9, 4.29, 3.94, true, '5941234000037', '5941234000037', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-03-03 09:02:00', 'QUV', 'Iaurt grecesc Olympus 2% 150g', null, 'Alimente', null, null, 'Olympus Dairy SRL', 'Olympus', null, 30, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Branza telemea de vaca Hochland 400g', 'BRZ001', 'Branzeturi', 'BUC', 9, 18.99, 17.42, true, '5941234000044', '5941234000044', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-04-04 09:03:00', 'ANA', 'Branza telemea de vaca Hochlan', '04069099', 'Alimente', '04069099', null, 'Hochland Romania SRL', 'Hochland', null, 60, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Cascaval Rucar 400g', 'BRZ002', 'Branzeturi', 'BUC', 9, 24.5, 22.48, true, '5941234000051', '5941234000051', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-05-05 09:04:00', 'QUV', 'Cascaval Rucar 400g', '04069099', 'Alimente', '04069099', null, 'Napolact SA', 'Napolact', null, 90, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Unt President 82% 200g', 'UNT001', 'Lactate', 'BUC', 9, 12.49, 11.46, true, '5941234000068', '5941234000068', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-06-06 09:05:00', 'QUV', 'Unt President 82% 200g', null, 'Alimente', null, null, 'Lactalis Romania SRL', 'President', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Faina alba 000 Boromir 1kg', 'FAI001', 'Panificatie', 'KG', 9, 4.99, 4.58, true, '5941234000075', '5941234000075', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-07-07 09:06:00', 'ANA', 'Faina alba 000 Boromir 1kg', null, 'Alimente', null, null, 'Boromir Prod SA', 'Boromir', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Malai extra Titan 1kg', 'MAL001', 'Panificatie', 'KG', 9, 5.49, 5.04, true, '5941234000082', '5941234000082', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-08-08 09:07:00', 'QUV', 'Malai extra Titan 1kg', null, 'Alimente', null, null, 'Titan SA', 'Titan', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Zahar tos Margaritar 1kg', 'ZAH001', 'Alimentare', 'KG', 9, 5.29, 4.85, true, '5941234000099', '5941234000099', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-09-09 09:08:00', 'QUV', 'Zahar tos Margaritar 1kg', null, 'Alimente', null, null, 'Agrana Romania SA', 'Margaritar', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Ulei de floarea-soarelui Unisol 1L', 'ULE001', 'Alimentare', 'L', 9, 9.99, 9.17, true, '5941234000105', '5941234000105', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-10-10 09:09:00', 'ANA', 'Ulei de floarea-soarelui Uniso', null, 'Alimente', null, null, 'Bunge Romania SRL', 'Unisol', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Cafea macinata Jacobs Kronung 500g', 'CAF001', 'Cafea si ceai', 'BUC', 9, 39.9, 36.61, true, '5941234000112', '5941234000112', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-11-11 09:10:00', 'QUV', 'Cafea macinata Jacobs Kronung ', '09012100', 'Alimente', '09012100', null, 'JDE Romania SRL', 'Jacobs', null, null, false, '8B4513', null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Ceai negru Lipton Yellow Label 50 plicuri', 'CEA001', 'Cafea si ceai', 'CUT', 9, 17.49, 16.05, true, '5941234000129', '5941234000129', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-12-12 09:11:00', 'QUV', 'Ceai negru Lipton Yellow Label', '09012100', 'Alimente', '09012100', null, 'Ekaterra Romania SRL', 'Lipton', null, null, false, 'FFD700', null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Apa minerala Borsec 2L', 'APA001', 'Ape minerale', 'BUC', 9, 4.19, 3.84, true, '5941234000136', '5941234000136', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-01-13 09:12:00', 'ANA', 'Apa minerala Borsec 2L', '22011011', 'Alimente', '22011011', null, 'Romaqua Group SA', 'Borsec', null, null, false, '0000FF', 'Garantie SGR PET', 1, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Apa plata Dorna 0,5L', 'APA002', 'Ape minerale', 'BUC', 9, 2.39, 2.19, true, '5941234000143', '5941234000143', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-02-14 09:13:00', 'QUV', 'Apa plata Dorna 0,5L', '22011011', 'Alimente', '22011011', null, 'Coca-Cola HBC Romania SRL', 'Dorna', null, null, false, null, 'Garantie SGR PET', 1, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Suc Prigat portocale 1,75L', 'SUC001', 'Bauturi nealcoolice', 'BUC', 9, 7.99, 7.33, true, '5941234000150', '5941234000150', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-03-15 09:14:00', 'QUV', 'Suc Prigat portocale 1,75L', null, 'Alimente', null, null, 'Quadrant-Amroq Beverages SRL', 'Prigat', null, null, false, 'FF8000', 'Garantie SGR PET', 1, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Bere Ursus Premium doza 0,5L', 'BER001', 'Bere', 'BUC', 19, 4.49, 3.77, true, '5941234000167', '5941234000167', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-04-16 09:15:00', 'ANA', 'Bere Ursus Premium doza 0,5L', '22030001', 'Nealimentare', '22030001', 'B', 'Ursus Breweries SA', 'Ursus', null, null, false, null, 'Garantie SGR Doza', 1, 1, 5.0, 0.5, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Vin Cotnari Grasa de Cotnari 0,75L', 'VIN001', 'Vinuri', 'BUC', 19, 29.9, 25.13, true, '5941234000174', '5941234000174', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-05-17 09:16:00', 'QUV', 'Vin Cotnari Grasa de Cotnari 0', '22042138', 'Nealimentare', '22042138', 'B', 'Cotnari SA', 'Cotnari', null, null, false, null, 'Garantie SGR Sticla', 1, 2, 12.0, 0.75, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Whisky Jack Daniel''s 0,7L', 'WHS001', 'Spirtoase', 'BUC', 19, 119.0, 100.0, true, '5941234000181', '5941234000181', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-06-18 09:17:00', 'QUV', 'Whisky Jack Daniel''s 0,7L', '22083011', 'Nealimentare', '22083011', 'B', 'Brown-Forman Romania SRL', 'Jack Daniel''s', null, null, false, null, null, null, 3, 40.0, 0.7, true, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Tabac pentru pipa Amphora Original 50g', 'TUT001', 'Tutun', 'BUC', 19, 64.0, 53.78, true, '5941234000198', '5941234000198', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-07-19 09:18:00', 'ANA', 'Tabac pentru pipa Amphora Orig', '24031910', 'Nealimentare', '24031910', 'T', 'Mac Baren Tobacco Company', 'Amphora', null, null, false, null, null, null, 5, null, null, false, true, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Tigarete Kent Nanotek 20 buc', 'TUT002', 'Tutun', 'PAC', 19, 27.5, 23.11, true, '5941234000204', '5941234000204', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-08-20 09:19:00', 'QUV', 'Tigarete Kent Nanotek 20 buc', '24031910', 'Nealimentare', '24031910', 'T', 'British American Tobacco Romania', 'Kent', null, null, false, null, null, null, 4, null, null, false, true, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Detergent lichid Ariel Color 2,2L', 'DET001', 'Detergenti', 'BUC', 19, 54.99, 46.21, true, '5941234000211', '5941234000211', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-09-21 09:20:00', 'QUV', 'Detergent lichid Ariel Color 2', '34022090', 'Nealimentare', '34022090', null, 'Procter & Gamble Marketing Romania SRL', 'Ariel', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Detergent vase Fairy Lamaie 800ml', 'DET002', 'Detergenti', 'BUC', 19, 12.99, 10.92, true, '5941234000228', '5941234000228', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-10-22 09:21:00', 'ANA', 'Detergent vase Fairy Lamaie 80', '34022090', 'Nealimentare', '34022090', null, 'Procter & Gamble Marketing Romania SRL', 'Fairy', null, null, false, 'FFFF00', null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Hartie igienica Pufina 3 straturi 10 role', 'HIG001', 'Igiena', 'SET', 19, 22.9, 19.24, true, '5941234000235', '5941234000235', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-11-23 09:22:00', 'QUV', 'Hartie igienica Pufina 3 strat', null, 'Nealimentare', null, null, 'Vrancart SA', 'Pufina', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Sapun lichid Dove 250ml', 'HIG002', 'Igiena', 'BUC', 19, 14.49, 12.18, true, '5941234000242', '5941234000242', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-12-24 09:23:00', 'QUV', 'Sapun lichid Dove 250ml', null, 'Nealimentare', null, null, 'Unilever South Central Europe SRL', 'Dove', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Bec LED Philips 9W E27', 'ELC001', 'Electrice', 'BUC', 19, 17.9, 15.04, true, '5941234000259', '5941234000259', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-01-25 09:24:00', 'ANA', 'Bec LED Philips 9W E27', '85395000', 'Nealimentare', '85395000', null, 'Signify Romania SRL', 'Philips', null, null, false, null, null, null, null, null, null, false, false, 'ECHIP-ILUMINAT', 24, true, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Baterii alcaline Duracell AA 4 buc', 'ELC002', 'Electrice', 'SET', 19, 24.9, 20.92, true, '5941234000266', '5941234000266', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-02-26 09:25:00', 'QUV', 'Baterii alcaline Duracell AA 4', '85395000', 'Nealimentare', '85395000', null, 'Duracell Romania SRL', 'Duracell', null, null, false, null, null, null, null, null, null, false, false, 'BATERII-PORTABILE', null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Garantie SGR PET', 'SGR001', 'Garantii SGR', 'BUC', 0, 0.5, 0.5, false, null, null, 'SCUTIT', 'AMBALAJE', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-03-27 09:26:00', 'QUV', 'Garantie SGR PET', null, 'Nealimentare', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, true, false, null, null, null, null, null, null, null, null, null, false),
    ('Garantie SGR Doza', 'SGR002', 'Garantii SGR', 'BUC', 0, 0.5, 0.5, false, null, null, 'SCUTIT', 'AMBALAJE', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-04-01 09:27:00', 'ANA', 'Garantie SGR Doza', null, 'Nealimentare', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, true, false, null, null, null, null, null, null, null, null, null, false),
    ('Garantie SGR Sticla', 'SGR003', 'Garantii SGR', 'BUC', 0, 0.5, 0.5, false, null, null, 'SCUTIT', 'AMBALAJE', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-05-02 09:28:00', 'QUV', 'Garantie SGR Sticla', null, 'Nealimentare', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, true, false, null, null, null, null, null, null, null, null, null, false),
    ('Transport marfa Bucuresti', 'SRV001', 'Servicii', 'KM', 19, 3.5, 2.94, false, null, null, 'NORMAL', 'SERVICII', true, true, true, 2, 'Lei', '628', '628', null, null, '704', '704', '2024-06-03 09:29:00', 'QUV', 'Transport marfa Bucuresti', null, 'Servicii', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, true, null, null, null, null, null, null, null, null, null, false),
    ('Manipulare paleti', 'SRV002', 'Servicii', 'BUC', 19, 25.0, 21.01, false, null, null, 'NORMAL', 'SERVICII', true, true, true, 2, 'Lei', '628', '628', null, null, '704', '704', '2024-07-04 09:30:00', 'ANA', 'Manipulare paleti', null, 'Servicii', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, true, null, null, null, null, null, null, null, null, null, false),
    ('Palet EUR lemn 1200x800', 'AMB001', 'Ambalaje', 'BUC', 19, 45.0, 37.82, true, '5941234000273', '5941234000273', 'NORMAL', 'AMBALAJE', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-08-05 09:31:00', 'QUV', 'Palet EUR lemn 1200x800', null, 'Nealimentare', null, null, null, null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, true, false, 80, 120, 14.4, 25, null, null, null, null, null, false),
    ('Carte Ion - Liviu Rebreanu', 'CRT001', 'Carti', 'BUC', 5, 34.0, 32.38, true, '5941234000280', '5941234000280', 'NORMAL', 'CARTI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-09-06 09:32:00', 'QUV', 'Carte Ion - Liviu Rebreanu', null, 'Nealimentare', null, null, 'Editura Polirom SA', null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, '978-973-46-7891-2', 'Liviu Rebreanu', 2019, 512, '2019-03-15', false),
    ('Carte Amintiri din copilarie - Ion Creanga', 'CRT002', 'Carti', 'BUC', 5, 19.9, 18.95, true, '5941234000297', '5941234000297', 'NORMAL', 'CARTI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-10-07 09:33:00', 'ANA', 'Carte Amintiri din copilarie -', null, 'Nealimentare', null, null, 'Editura Litera SRL', null, null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, '978-606-8758-02-3', 'Ion Creanga', 2017, 224, '2017-09-01', false),
    ('Ciocolata Poiana cu lapte 90g', 'DUL001', 'Dulciuri', 'BUC', 9, 4.99, 4.58, true, '5941234000303', '5941234000303', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-11-08 09:34:00', 'QUV', 'Ciocolata Poiana cu lapte 90g', null, 'Alimente', null, null, 'Kraft Foods Romania SA', 'Poiana', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Biscuiti Eugenia cacao 36g', 'DUL002', 'Dulciuri', 'BUC', 9, 1.29, 1.18, true, '5941234000310', '5941234000310', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-12-09 09:35:00', 'QUV', 'Biscuiti Eugenia cacao 36g', null, 'Alimente', null, null, 'Dobrogea Grup SA', 'Eugenia', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Mustar Tecuci clasic 300g', 'CON001', 'Conserve', 'BUC', 9, 4.79, 4.39, true, '5941234000327', '5941234000327', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-01-10 09:36:00', 'ANA', 'Mustar Tecuci clasic 300g', null, 'Alimente', null, null, 'Tecuci SA', 'Tecuci', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Pateu de porc Ardealul 100g', 'CON002', 'Conserve', 'BUC', 9, 2.99, 2.74, true, '5941234000334', '5941234000334', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-02-11 09:37:00', 'QUV', 'Pateu de porc Ardealul 100g', null, 'Alimente', null, null, 'Scandia Food SRL', 'Ardealul', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Salam de Sibiu Salbac 400g', 'MEZ001', 'Mezeluri', 'KG', 9, 89.9, 82.48, true, '5941234000341', '5941234000341', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-03-12 09:38:00', 'QUV', 'Salam de Sibiu Salbac 400g', null, 'Alimente', null, null, 'Salbac SRL', 'Salbac', null, 90, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, false),
    ('Ness cafea instant 100g (retras)', 'CAF002', 'Cafea si ceai', 'BUC', 9, 19.9, 18.26, true, '5941234000358', '5941234000358', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-04-13 09:39:00', 'ANA', 'Ness cafea instant 100g (retra', '09012100', 'Alimente', '09012100', null, 'Nestle Romania SRL', 'Nescafe', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, true),
    ('Suc Cappy pere 1L (retras)', 'SUC002', 'Bauturi nealcoolice', 'BUC', 9, 8.49, 7.79, true, '5941234000365', '5941234000365', 'NORMAL', 'MARFURI', true, true, true, 2, 'Lei', '371', '371', '607', '607', '707', '707', '2024-05-14 09:40:00', 'QUV', 'Suc Cappy pere 1L (retras)', null, 'Alimente', null, null, 'Coca-Cola HBC Romania SRL', 'Cappy', null, null, false, null, null, null, null, null, null, false, false, null, null, false, false, false, null, null, null, null, null, null, null, null, null, true);

-- Imported goods priced in euro and dollars: each carries its own rate, its foreign prices and
-- the lei prices worked out from them; the lei articles above are in "Lei".
insert into articol (articol, cod_art, grupa_articol, um, proc_tva, cod_bare, cod_ean, moneda, curs_de_schimb,
                     pret_intrare_mon, pret_fara_adaos_mon, pret_vanz_mon, pret_intrare_lei, pret_fara_adaos_lei,
                     pret_vanz_lei, proc_adaos, rotunjire_lei, rotunjire_mon, data_pret, da_nu_stocabil, apare_furn,
                     apare_client, tip_tratare_tva, gr_art_contare, gr_articol_pret, conts_cump, conta_cump,
                     conts_chelt, conta_chelt, conts_venit, conta_venit, data_ins, emitent, producator, discontinued)
values
    ('Cafea boabe Lavazza Qualita Oro 1kg', 'IMP001', 'Cafea si ceai', 'BUC', 9, '5941234000372', '5941234000372', 'EUR', 4.9731,
     14.20, 14.20, 17.75, 70.62, 70.62, 88.27, 25, 2, 2, date '2025-02-03', true, true, true, 'NORMAL', 'MARFURI', 'Alimente',
     '371', '371', '607', '607', '707', '707', '2025-02-03 10:00:00', 'QUV', 'Lavazza Italia SpA', false),
    ('Ciocolata Lindt Excellence 70% 100g', 'IMP002', 'Dulciuri', 'BUC', 9, '5941234000389', '5941234000389', 'EUR', 4.9731,
     2.10, 2.10, 2.65, 10.44, 10.44, 13.18, 26, 2, 2, date '2025-02-03', true, true, true, 'NORMAL', 'MARFURI', 'Alimente',
     '371', '371', '607', '607', '707', '707', '2025-02-03 10:05:00', 'QUV', 'Lindt & Sprungli AG', false),
    ('Ulei de masline Filippo Berio 1L', 'IMP003', 'Conserve', 'BUC', 9, '5941234000396', '5941234000396', 'EUR', 4.9650,
     6.40, 6.40, 8.00, 31.8, 31.8, 39.7, 25, 1, 2, date '2024-11-20', true, true, true, 'NORMAL', 'MARFURI', 'Alimente',
     '371', '371', '607', '607', '707', '707', '2024-11-20 11:00:00', 'ANA', 'Salov SpA', false),
    ('Whisky Jameson 0,7L', 'IMP004', 'Spirtoase', 'BUC', 19, '5941234000402', '5941234000402', 'USD', 4.5810,
     16.50, 16.50, 21.45, 75.59, 75.59, 98.26, 30, 2, 2, date '2025-01-15', true, true, true, 'NORMAL', 'MARFURI', 'Bauturi alcoolice',
     '371', '371', '607', '607', '707', '707', '2025-01-15 09:30:00', 'QUV', 'Irish Distillers Ltd', false),
    ('Baterii Duracell AA 4 buc', 'IMP005', 'Electrice', 'BUC', 19, '5941234000419', '5941234000419', 'USD', 4.5810,
     3.10, 3.10, 4.20, 14, 14, 19, 35, 0, 2, date '2025-01-15', true, true, true, 'NORMAL', 'MARFURI', 'Nealimentare',
     '371', '371', '607', '607', '707', '707', '2025-01-15 09:35:00', 'QUV', 'Duracell International', false),
    ('Cafea capsule Nespresso Arpeggio', 'IMP006', 'Cafea si ceai', 'BUC', 9, '5941234000426', '5941234000426', 'EUR', 4.9500,
     2.80, 2.80, 3.50, 13.86, 13.86, 17.32, 25, null, 2, date '2024-06-10', true, true, true, 'NORMAL', 'MARFURI', 'Alimente',
     '371', '371', '607', '607', '707', '707', '2024-06-10 12:00:00', 'ANA', 'Nestle Nespresso SA', true);

insert into articol_lang (articol, lang, articol_lang) values
    ('Lapte UHT Zuzu 3,5% 1L', 'EN', 'UHT milk Zuzu 3.5% 1L'),
    ('Lapte praf ABC Junior 400g', 'EN', 'Powdered milk ABC Junior 400g'),
    ('Iaurt grecesc Olympus 2% 150g', 'EN', 'Greek yoghurt Olympus 2% 150g'),
    ('Branza telemea de vaca Hochland 400g', 'EN', 'Cow telemea cheese Hochland 400g'),
    ('Unt President 82% 200g', 'EN', 'Butter President 82% 200g'),
    ('Faina alba 000 Boromir 1kg', 'EN', 'White flour 000 Boromir 1kg'),
    ('Zahar tos Margaritar 1kg', 'EN', 'Granulated sugar Margaritar 1kg'),
    ('Ulei de floarea-soarelui Unisol 1L', 'EN', 'Sunflower oil Unisol 1L'),
    ('Cafea macinata Jacobs Kronung 500g', 'EN', 'Ground coffee Jacobs Kronung 500g'),
    ('Ceai negru Lipton Yellow Label 50 plicuri', 'EN', 'Black tea Lipton Yellow Label 50 bags'),
    ('Apa minerala Borsec 2L', 'EN', 'Sparkling mineral water Borsec 2L'),
    ('Apa plata Dorna 0,5L', 'EN', 'Still water Dorna 0.5L'),
    ('Suc Prigat portocale 1,75L', 'EN', 'Orange juice Prigat 1.75L'),
    ('Bere Ursus Premium doza 0,5L', 'EN', 'Beer Ursus Premium can 0.5L'),
    ('Vin Cotnari Grasa de Cotnari 0,75L', 'EN', 'White wine Cotnari Grasa 0.75L'),
    ('Tabac pentru pipa Amphora Original 50g', 'EN', 'Pipe tobacco Amphora Original 50g'),
    ('Detergent lichid Ariel Color 2,2L', 'EN', 'Liquid detergent Ariel Color 2.2L'),
    ('Hartie igienica Pufina 3 straturi 10 role', 'EN', 'Toilet paper Pufina 3-ply 10 rolls'),
    ('Bec LED Philips 9W E27', 'EN', 'LED bulb Philips 9W E27'),
    ('Ciocolata Poiana cu lapte 90g', 'EN', 'Milk chocolate Poiana 90g');
