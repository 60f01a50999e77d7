insert into servicii_web_anaf (serviciu_web, base_url_serviciu_web) values
    ('contribuabili', 'https://webservicesp.anaf.ro/api/PlatitorTvaRest/v9/tva');

insert into iso_tara (cod_tara, tara) values
    ('AT', 'Austria'), ('BG', 'Bulgaria'), ('DE', 'Germania'), ('FR', 'Franta'), ('HU', 'Ungaria'),
    ('IT', 'Italia'), ('MD', 'Republica Moldova'), ('RO', 'Romania');
