-- The European list of VAT exemption reason codes (VATEX), shared by the suite's companies.
create table vatex_eu (
    vatex_code       varchar(47) primary key,
    vatex_name_en    varchar(500),
    vatex_name_ro    varchar(500),
    vatex_categ_code varchar(3)
);
