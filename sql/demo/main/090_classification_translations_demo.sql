-- Account names in English, filter criteria of the dairy and drinks categories, two groups of
-- equivalent articles and the locations of two warehouses.

insert into conta_lang (conts, conta, lang, den_conta_lang) values
    ('371', '371', 'EN', 'Goods'),
    ('401', '401', 'EN', 'Suppliers'),
    ('411', '411', 'EN', 'Customers'),
    ('5311', '5311', 'EN', 'Cash in lei'),
    ('707', '707', 'EN', 'Revenue from the sale of goods');

-- A third level under "Produse" for the tree.
insert into categorie (categorie, categorie_sup) values
    ('Lapte la raft', 'Lactate la raft'),
    ('Branzeturi la raft', 'Lactate la raft'),
    ('Ape la raft', 'Bauturi la raft');

insert into criteriu (criteriu) values
    ('Ambalaj'),
    ('Continut grasime'),
    ('Volum');

insert into criteriu_valoare (criteriu, valoare) values
    ('Ambalaj', 'Cutie'),
    ('Ambalaj', 'PET'),
    ('Ambalaj', 'Sticla'),
    ('Continut grasime', '1,5%'),
    ('Continut grasime', '3,5%'),
    ('Volum', '0,5L'),
    ('Volum', '1L'),
    ('Volum', '2L');

insert into categ_crit_val (categorie, criteriu, valoare) values
    ('Lapte la raft', 'Ambalaj', 'Cutie'),
    ('Lapte la raft', 'Continut grasime', '1,5%'),
    ('Lapte la raft', 'Continut grasime', '3,5%'),
    ('Lapte la raft', 'Volum', '1L'),
    ('Ape la raft', 'Ambalaj', 'PET'),
    ('Ape la raft', 'Volum', '0,5L'),
    ('Ape la raft', 'Volum', '2L');

update articol set categorie = 'Lapte la raft' where articol in ('Lapte UHT Zuzu 3,5% 1L', 'Lapte praf ABC Junior 400g');
update articol set categorie = 'Ape la raft' where articol in ('Apa minerala Borsec 2L', 'Apa plata Dorna 0,5L');

insert into articol_categ_crit (articol, categorie, criteriu, valoare) values
    ('Lapte UHT Zuzu 3,5% 1L', 'Lapte la raft', 'Ambalaj', 'Cutie'),
    ('Lapte UHT Zuzu 3,5% 1L', 'Lapte la raft', 'Continut grasime', '3,5%'),
    ('Lapte UHT Zuzu 3,5% 1L', 'Lapte la raft', 'Volum', '1L'),
    ('Apa minerala Borsec 2L', 'Ape la raft', 'Ambalaj', 'PET'),
    ('Apa minerala Borsec 2L', 'Ape la raft', 'Volum', '2L'),
    ('Apa plata Dorna 0,5L', 'Ape la raft', 'Volum', '0,5L');

-- Two groups: the waters, and the flours.
update articol set gr_echivalent_ps = 1 where articol in ('Apa minerala Borsec 2L', 'Apa plata Dorna 0,5L');
update articol set gr_echivalent_ps = 2 where articol in ('Faina alba 000 Boromir 1kg', 'Malai extra Titan 1kg');

-- Locations of the central warehouse and of the shop.
insert into locatie (locatie, magazie) values
    ('A-01-01', 'DEP01'),
    ('A-01-02', 'DEP01'),
    ('A-02-01', 'DEP01'),
    ('B-01-01', 'DEP01'),
    ('R-01', 'MAG01'),
    ('R-02', 'MAG01'),
    ('R-03', 'MAG01');

insert into locatie_art (locatie, articol) values
    ('A-01-01', 'Apa minerala Borsec 2L'),
    ('A-01-02', 'Apa plata Dorna 0,5L'),
    ('A-02-01', 'Faina alba 000 Boromir 1kg'),
    ('B-01-01', 'Detergent lichid Ariel Color 2,2L'),
    ('R-01', 'Lapte UHT Zuzu 3,5% 1L'),
    ('R-02', 'Cafea macinata Jacobs Kronung 500g');
