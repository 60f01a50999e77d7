-- The tax authority's list of public entities (institutions financed from the state budget),
-- with the date it was published.
create table anaf_entitati_publice (
    cif            text primary key,
    data_publicare date
);
