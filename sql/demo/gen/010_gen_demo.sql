insert into servicii_web_anaf (serviciu_web, base_url_serviciu_web) values
    ('contribuabili', 'https://webservicesp.anaf.ro/api/PlatitorTvaRest/v9/tva');
