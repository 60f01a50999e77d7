-- The batch VAT-status check of legal-person partners. Each operator works on his own rows, so two
-- operators checking at once never overwrite each other's list.
create table verif_partener (
    emitent                     varchar(100) not null,
    cod_cci_original            text,
    da_nu_platitor_tva_original boolean,
    partener_original           varchar(100) not null,
    cod_cci                     varchar(20),
    partener                    varchar(200),
    da_nu_platitor_tva          boolean,
    cand                        timestamp,
    data_creare                 date,
    tip_creare                  varchar(20),
    primary key (emitent, partener_original)
);
