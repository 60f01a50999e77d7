-- The company's settings lists and its histories, as a small distribution company keeps them.

insert into tip_contabilitate (tip_contabilitate, tip_contabilitate_den, data_incep_utiliz, cifra_cont_chelt, cifra_cont_venit, discontinued) values
    ('Partida dubla', 'Contabilitate in partida dubla, plan de conturi general', date '2003-04-15', '6', '7', false),
    ('Partida simpla', 'Contabilitate in partida simpla (PFA, II)', date '2003-04-15', '6', '7', true);

insert into metoda_stoc (metoda_stoc, discontinued) values
    ('FIFO', false),
    ('CMP', false),
    ('LIFO', true);

insert into formula_calcul_co (formula_calcul_co, obs) values
    ('MEDIE 3 LUNI', 'Media zilnica a ultimelor 3 luni lucrate'),
    ('SALARIU BAZA', 'Salariul de baza si sporurile permanente');

insert into formula_calcul_avans_q (formula_calcul_avans_q, obs) values
    ('PROCENT DIN BRUT', 'Procent din salariul brut al lunii'),
    ('SUMA FIXA', 'Suma fixa stabilita pe angajat');

insert into casa_asig_sanatate (casa_asig_sanatate, den_casa_asig_sanatate) values
    ('_B', 'Casa de Asigurari de Sanatate a Municipiului Bucuresti'),
    ('PH', 'Casa de Asigurari de Sanatate Prahova'),
    ('IF', 'Casa de Asigurari de Sanatate Ilfov');

insert into reges_tip_angajator (reges_cod_tip_angajator, reges_tip_angajator) values
    ('PersoanaJuridica', 'Persoana juridica'),
    ('PersoanaFizica', 'Persoana fizica');

insert into reges_forma_organizare (reges_cod_forma_organizare, reges_forma_organizare, reges_cod_forma_juridica, cod_forma_organizare) values
    ('SocietateComerciala', 'Societate reglementata de Legea 31/1990', 'SRL', 1),
    ('PersoanaFizicaAutorizata', 'Persoana fizica autorizata', 'PFA', 2);

insert into reges_tip_societate (reges_cod_tip_societate, reges_tip_societate, cod_tip_societate) values
    ('SocietateCuRaspundereLimitata', 'Societate cu raspundere limitata', 1),
    ('SocietatePeActiuni', 'Societate pe actiuni', 2);

insert into reges_forma_proprietate (reges_cod_forma_proprietate, reges_forma_proprietate, cod_forma_proprietate) values
    ('Privata', 'Proprietate privata', 1),
    ('Mixta', 'Proprietate mixta', 2);

insert into reges_tip_act_identitate_pf (reges_cod_act_id_pf, reges_act_id_pf) values
    ('CarteIdentitate', 'Carte de identitate'),
    ('Pasaport', 'Pasaport');

insert into functie_tipizat (functie, nume_prenume) values
    ('Administrator', 'Popescu Ion'),
    ('Contabil sef', 'Ionescu Ana'),
    ('Gestionar', 'Marin Gheorghe');

update eu
   set reges_cod_tip_angajator = 'PersoanaJuridica', reges_cod_forma_organizare = 'SocietateComerciala',
       reges_cod_tip_societate = 'SocietateCuRaspundereLimitata', reges_cod_forma_proprietate = 'Privata',
       reges_cod_forma_juridica = 'SRL', reges_cod_act_id_pf = 'CarteIdentitate',
       formula_calcul_co = 'MEDIE 3 LUNI', formula_calcul_avans_q = 'PROCENT DIN BRUT';

-- a second turnover row: VAT on collection from 2024
insert into eu_cifra_afaceri (data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri) values
    (date '2024-01-01', true, 3920000);

insert into eu_prorata (data_prorata, prorata) values
    (date '2025-01-01', 87.5);
