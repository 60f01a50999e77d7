-- Cost-tracking objects: items whose expenses the company follows separately, with their classes,
-- groups and subgroups; and the fixed assets the suite's fixed-asset module keeps.

create table tip_obiect_urm_chelt (
    tip_obiect_urm_chelt     varchar(20) primary key,
    den_tip_obiect_urm_chekt text,
    tarif                    numeric,
    moneda                   varchar(3),
    emitent_ultima_modif     text,
    data_ultima_modif        timestamp(0),
    discontinued             boolean not null default false
);

create table tip_obiect_urm_chelt_grupa (
    tip_obiect_urm_chelt_grupa varchar(20) primary key,
    discontinued               boolean not null default false
);

create table tip_obiect_urm_chelt_subgrupa (
    tip_obiect_urm_chelt_subgrupa varchar(20) primary key,
    discontinued                  boolean not null default false
);

create table obiect_urm_chelt (
    nr_obiect                     varchar(20) primary key,
    den_obiect                    text,
    tip_obiect_urm_chelt          varchar(20),
    tip_obiect_urm_chelt_grupa    varchar(20),
    tip_obiect_urm_chelt_subgrupa varchar(20),
    tarif                         numeric,
    magazie                       varchar(5),
    loc                           varchar(25),
    com_int                       varchar(25),
    gr_chelt_ven_postc            varchar(25),
    nr_inv                        numeric(19, 0),
    partener                      varchar(100),
    emitent                       varchar(100),
    coordonata_left               integer,
    coordonata_top                integer,
    discontinued                  boolean not null default false
);

-- Fixed assets; an asset is in use while it has no exit document (data_doc_ies is null).
create table mifix (
    nr_inv                  numeric(19, 0) primary key,
    den_mif                 varchar(250),
    gr_mif                  varchar(20),
    stare_mif               varchar(20),
    cod_locm                varchar(10),
    respons_mif             varchar(100),
    loc_chelt_postcalc      varchar(25),
    gr_chelt_ven_postc      varchar(25),
    com_int                 varchar(25),
    producator              varchar(100),
    cod_clasificare         varchar(15),
    serie_fabricatie        varchar(50),
    an_fabricatie           integer,
    data_pif                date,
    tip_doc_intr            varchar(20),
    nr_doc_intr             varchar(20),
    data_doc_intr           date,
    furnizor                varchar(100),
    val_intr                numeric(18, 2),
    val_inventar            numeric(18, 2),
    moneda                  varchar(3),
    cont_mif                varchar(25),
    cont_amortizare         varchar(25),
    cont_cheltuiala         varchar(25),
    metoda_amortizare       varchar(20),
    durata_normala_luni     integer,
    durata_ramasa_luni      integer,
    cota_amortizare         numeric(10, 5),
    amortizare_lunara       numeric(18, 2),
    amortizare_cumulata     numeric(18, 2),
    data_incep_amortizare   date,
    data_sf_amortizare      date,
    val_ramasa              numeric(18, 2),
    da_nu_reevaluat         boolean not null default false,
    data_reevaluare         date,
    val_reevaluare          numeric(18, 2),
    cont_reevaluare         varchar(25),
    tip_doc_ies             varchar(20),
    nr_doc_ies              varchar(20),
    data_doc_ies            date,
    motiv_ies               varchar(100),
    val_ies                 numeric(18, 2),
    partener_ies            varchar(100),
    magazie                 varchar(5),
    eu_punct_lucru          varchar(50),
    obs                     text,
    data_export             timestamp(0),
    data_import             timestamp(0),
    emitent                 varchar(100),
    discontinued            boolean not null default false
);
