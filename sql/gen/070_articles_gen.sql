-- Central code lists that the article pick lists read (never written by this program).

-- SAF-T tax codes.
create table saft_taxe (
    cod_imp         text primary key,
    denumire        text,
    tax_description text,
    categorie_buget text
);

-- Combined nomenclature (customs) codes, in the order of cnkey.
create table nc (
    cnkey  bigint primary key,
    cod_nc text not null,
    dm_ro  text,
    dm_en  text
);
create index nc_cod_nc_idx on nc (cod_nc);

-- Common procurement vocabulary.
create table n_cpv (
    cod_cpv    text primary key,
    den_cpv_ro text
);
