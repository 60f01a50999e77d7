-- Countries, SIRUTA codes, the locality reference list, currencies with a fortnight of rates,
-- and the banks the demo company and its partners work with.

insert into tara (tara, da_nu_ue, den_tara, tara_2, cod_tara, discontinued) values
    ('ROU', true,  'Romania',                 'RO', 642, false),
    ('AUT', true,  'Austria',                 'AT',  40, false),
    ('BGR', true,  'Bulgaria',                'BG', 100, false),
    ('CZE', true,  'Cehia',                   'CZ', 203, false),
    ('DEU', true,  'Germania',                'DE', 276, false),
    ('ESP', true,  'Spania',                  'ES', 724, false),
    ('FRA', true,  'Franta',                  'FR', 250, false),
    ('GRC', true,  'Grecia',                  'GR', 300, false),
    ('HUN', true,  'Ungaria',                 'HU', 348, false),
    ('ITA', true,  'Italia',                  'IT', 380, false),
    ('NLD', true,  'Olanda',                  'NL', 528, false),
    ('POL', true,  'Polonia',                 'PL', 616, false),
    ('CHE', false, 'Elvetia',                 'CH', 756, false),
    ('CHN', false, 'China',                   'CN', 156, false),
    ('GBR', false, 'Regatul Unit',            'GB', 826, false),
    ('MDA', false, 'Republica Moldova',       'MD', 498, false),
    ('SRB', false, 'Serbia',                  'RS', 688, false),
    ('TUR', false, 'Turcia',                  'TR', 792, false),
    ('UKR', false, 'Ucraina',                 'UA', 804, false),
    ('USA', false, 'Statele Unite ale Americii', 'US', 840, false),
    ('YUG', false, 'Iugoslavia',              'YU', 891, true);

-- Municipalities with their SIRUTA codes, and villages with the commune they belong to.
insert into siruta (cod_siruta, denumire_localitate, mediu, cod_judet, den_loc_sup) values
    (179132, 'BUCURESTI',            'urban', '40', 'MUNICIPIUL BUCURESTI'),
    ( 54975, 'CLUJ-NAPOCA',          'urban', '12', 'MUNICIPIUL CLUJ-NAPOCA'),
    (130534, 'PLOIESTI',             'urban', '29', 'MUNICIPIUL PLOIESTI'),
    (155243, 'TIMISOARA',            'urban', '35', 'MUNICIPIUL TIMISOARA'),
    ( 95060, 'IASI',                 'urban', '22', 'MUNICIPIUL IASI'),
    ( 40198, 'BRASOV',               'urban', '08', 'MUNICIPIUL BRASOV'),
    ( 60419, 'CONSTANTA',            'urban', '13', 'MUNICIPIUL CONSTANTA'),
    (143450, 'SIBIU',                'urban', '32', 'MUNICIPIUL SIBIU'),
    ( 26564, 'ORADEA',               'urban', '05', 'MUNICIPIUL ORADEA'),
    ( 57706, 'FLORESTI',             'rural', '12', 'FLORESTI'),
    ( 57715, 'LUNCANI',              'rural', '12', 'FLORESTI'),
    ( 57724, 'TAUTI',                'rural', '12', 'FLORESTI'),
    (130918, 'BLEJOI',               'rural', '29', 'BLEJOI'),
    (130927, 'PLOIESTIORI',          'rural', '29', 'BLEJOI');

-- Reference list: Romanian localities, one whose county is typed in capitals, one in a county that
-- no longer exists, and foreign ones whose "county" is in no county list.
insert into localitate_judet_tara (localitate, judet, cod_postal_localitate, cod_iso_tara) values
    ('Bucuresti Sectorul 3', 'Bucuresti', '030671', 'RO'),
    ('Cluj-Napoca',          'Cluj',      '400114', 'RO'),
    ('Floresti',             'Cluj',      '407280', 'RO'),
    ('Ploiesti',             'Prahova',   '100298', 'RO'),
    ('Blejoi',               'PRAHOVA',   '107070', 'RO'),
    ('Timisoara',            'Timis',     '300011', 'RO'),
    ('Iasi',                 'Iasi',      '700028', 'RO'),
    ('Brasov',               'Brasov',    '500001', 'RO'),
    ('Chisinau',             'Chisinau',  'MD-2001', 'MD'),
    ('Szeged',               'Csongrad-Csanad', '6720', 'HU'),
    ('Ruse',                 'Ruse',      '7000',   'BG'),
    ('Baneasa',              'Ilfov Agricol', '077015', 'RO');

insert into moneda (moneda, den_moneda, lim_sup_reg_inc_pl, discontinued) values
    ('RON', 'Leu romanesc',         1.00, false),
    ('EUR', 'Euro',                 0.50, false),
    ('USD', 'Dolar american',       0.50, false),
    ('GBP', 'Lira sterlina',        0.50, false),
    ('CHF', 'Franc elvetian',       0.50, false),
    ('HUF', 'Forint maghiar',     100.00, false),
    ('JPY', 'Yen japonez',        100.00, false),
    ('MDL', 'Leu moldovenesc',      5.00, false),
    ('PLN', 'Zlot polonez',         2.00, false),
    ('BGN', 'Leva bulgareasca',     1.00, true),
    ('ROL', 'Leu vechi (pana 2005)', null, true);

-- Rates of the two weeks before the demo's "today" (11 December 2026 is a Friday; 30 November
-- and 1 December are public holidays). HUF and JPY are stored per unit.
insert into curs (data_curs, moneda, curs_bnr, curs_vinzare, curs_vama, curs_contabil)
select z.data_curs, m.moneda,
       round(m.curs * (1 + z.pas * 0.0006), 6),
       case when m.moneda in ('EUR', 'USD') then round(m.curs * (1 + z.pas * 0.0006) * 1.015, 4) end,
       case when m.moneda = 'EUR' then round(m.curs * (1 + z.pas * 0.0006), 4) end,
       round(m.curs * (1 + z.pas * 0.0006), 4)
  from (values (date '2026-11-26', 0), (date '2026-11-27', 1), (date '2026-12-02', 2),
               (date '2026-12-03', 3), (date '2026-12-04', 4), (date '2026-12-07', 5),
               (date '2026-12-08', 6), (date '2026-12-09', 7), (date '2026-12-10', 8))
       as z (data_curs, pas)
 cross join (values ('EUR', 5.0785), ('USD', 4.3390), ('GBP', 5.8561), ('CHF', 5.4431),
                    ('HUF', 0.013249), ('JPY', 0.028024), ('MDL', 0.2553), ('PLN', 1.2012))
       as m (moneda, curs);

insert into banca_centrala (banca_centrala, conta_banca_centrala, format_export_op) values
    ('Banca Nationala a Romaniei', '5121', 'MT103'),
    ('Trezoreria Statului',        '5121', 'OPHT'),
    ('Banca Nationala a Moldovei', '5124', 'MT103');

-- BIC codes as the banks publish them; cod_bnr is the bank's code inside Romanian IBANs.
insert into banca (banca, da_nu_trezorerie, swift, cod_bic, cod_bnr, localit, banca_centrala, discontinued) values
    ('Banca Transilvania',       false, 'BTRLRO22', 'BTRLRO22',    'BTRL', 'Cluj-Napoca', 'Banca Nationala a Romaniei', false),
    ('BCR',                      false, 'RNCBROBU', 'RNCBROBUXXX', 'RNCB', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('BRD - Groupe Societe Generale', false, 'BRDEROBU', 'BRDEROBU', 'BRDE', 'Bucuresti', 'Banca Nationala a Romaniei', false),
    ('ING Bank',                 false, 'INGBROBU', 'INGBROBU',    'INGB', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('Raiffeisen Bank',          false, 'RZBRROBU', 'RZBRROBU',    'RZBR', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('UniCredit Bank',           false, 'BACXROBU', 'BACXROBU',    'BACX', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('CEC Bank',                 false, 'CECEROBU', 'CECEROBU',    'CECE', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('Libra Internet Bank',      false, 'BRELROBU', 'BRELROBU',    'BREL', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('Garanti BBVA',             false, 'UGBIROBU', 'UGBIROBU',    'UGBI', 'Bucuresti',   'Banca Nationala a Romaniei', false),
    ('Trezoreria Sector 3',      true,  'TREZROBU', 'TREZROBU',    'TREZ', 'Bucuresti',   'Trezoreria Statului',        false),
    ('Trezoreria Cluj-Napoca',   true,  'TREZROBU', 'TREZROBU',    'TREZ', 'Cluj-Napoca', 'Trezoreria Statului',        false),
    ('OTP Bank',                 false, 'OTPVROBU', 'OTPVROBU',    'OTPV', 'Bucuresti',   'Banca Nationala a Romaniei', true),
    ('Moldova Agroindbank',      false, 'AGRNMD2X', 'AGRNMD2X',    null,   null,          'Banca Nationala a Moldovei', false);
