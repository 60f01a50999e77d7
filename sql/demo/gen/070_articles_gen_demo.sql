-- Extracts of the central code lists.

insert into saft_taxe (cod_imp, denumire, tax_description, categorie_buget) values
    ('300', 'TVA', 'Value added tax', 'Buget de stat'),
    ('301', 'TVA aferenta importului', 'Import VAT', 'Buget de stat'),
    ('500', 'Accize', 'Excise duties', 'Buget de stat'),
    ('501', 'Accize armonizate - alcool', 'Harmonised excise - alcohol', 'Buget de stat'),
    ('502', 'Accize armonizate - tutun', 'Harmonised excise - tobacco', 'Buget de stat'),
    ('503', 'Accize armonizate - produse energetice', 'Harmonised excise - energy products', 'Buget de stat'),
    ('600', 'Taxe vamale', 'Customs duties', 'Buget UE'),
    ('700', 'Contributie economie circulara', 'Circular economy contribution', 'Fondul pentru mediu');

insert into nc (cnkey, cod_nc, dm_ro, dm_en) values
    (10, '0401', 'Lapte si smantana, neconcentrate', 'Milk and cream, not concentrated'),
    (11, '0401 20 11', 'Cu un continut de grasimi de max. 3 %, in ambalaje de max. 2 l', 'Of a fat content not exceeding 3 %, in packings of not more than 2 litres'),
    (20, '0406', 'Branzeturi si urda', 'Cheese and curd'),
    (21, '0406 90 99', 'Altele', 'Other'),
    (30, '0901', 'Cafea', 'Coffee'),
    (31, '0901 21 00', 'Cafea prajita, nedecafeinizata', 'Roasted coffee, not decaffeinated'),
    (40, '2201', 'Ape, inclusiv ape minerale naturale', 'Waters, including natural mineral waters'),
    (41, '2201 10 11', 'Ape minerale naturale, fara dioxid de carbon', 'Natural mineral waters, not carbonated'),
    (50, '2203 00 01', 'Bere din malt, in sticle', 'Beer made from malt, in bottles'),
    (60, '2204 21 38', 'Vinuri albe', 'White wines'),
    (70, '2208 30 11', 'Whisky single malt', 'Single malt whisky'),
    (80, '2403 19 10', 'Tutun de fumat', 'Smoking tobacco'),
    (90, '8539 50 00', 'Lampi si tuburi cu LED', 'Light-emitting diode (LED) lamps');

insert into n_cpv (cod_cpv, den_cpv_ro) values
    ('15500000-3', 'Produse lactate'),
    ('15511000-3', 'Lapte'),
    ('15540000-5', 'Branzeturi'),
    ('15861000-1', 'Cafea'),
    ('15863000-5', 'Ceai'),
    ('15981000-8', 'Apa minerala'),
    ('15961000-2', 'Bere'),
    ('22113000-5', 'Carti de biblioteca'),
    ('31531000-7', 'Becuri'),
    ('39831200-8', 'Detergenti');
