-- The list as published on one day: a pharmacy of the local council and a school among the
-- partners (one stored with "RO" in front, which does not match), and institutions that are none.
insert into anaf_entitati_publice (cif, data_publicare) values
    ('15309226', date '2026-11-30'),
    ('16640111', date '2026-11-30'),
    ('4221187',  date '2026-11-30'),
    ('4267117',  date '2026-11-30'),
    ('4305857',  date '2026-11-30'),
    ('11223342', date '2026-11-30');
