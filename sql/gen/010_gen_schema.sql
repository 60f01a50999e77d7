-- Central database shared by the suite's companies.

-- Addresses of the tax authority's public services. serviciu_web is the key: the program's
-- query groups by it alone while selecting every column.
create table servicii_web_anaf (
    serviciu_web          varchar(100) primary key,
    base_url_serviciu_web text
);

-- ISO country codes of the partners' older address block.
create table iso_tara (
    cod_tara text primary key,
    tara     text
);
