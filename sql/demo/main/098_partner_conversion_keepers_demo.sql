insert into partener_conversie (partener_vechi, partener_nou, da_nu_punct_lucru) values
    ('CARMANGERIA MOLDOVEI', 'CARMANGERIA MOLDOVEI SRL', false),
    ('Horeca Central Brasov', 'HORECA CENTRAL BRASOV SRL', true),
    ('IONESCU MARIA', 'IONESCU MARIA', false);

insert into gestiuni_gestionari (magazie, emitent) values
    ('M01', 'QUV'), ('M02', 'ANA'), ('M03', 'ELENA'), ('M04', 'ELENA');
