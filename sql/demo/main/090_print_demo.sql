-- Print templates of the article labels: the local bar-code label and the report service's
-- article label and bar code.
insert into raport_tipizate (raport, den_raport, da_nu_valuta, da_nu_email, tipizat,
                             r_java_service, da_nu_r_java_service, data_ins)
values
    ('Cod_Bare', 'Cod de bare 50x30', false, false, 'COD_B', null, false, timestamp '2024-01-10 10:00:00'),
    ('Cod_Bare_A4', 'Coala A4 cu 24 coduri de bare', false, false, 'COD_B', null, false, timestamp '2024-01-10 10:01:00'),
    ('EtichetaArt', 'Eticheta raft articol', false, false, 'EtichetaArt', 'EtichetaArticol', true, timestamp '2024-01-10 10:02:00'),
    ('CodBareArt', 'Cod de bare articol', false, false, 'CodBareArt', 'CodBareArticol', true, timestamp '2024-01-10 10:03:00');
