-- Old partner names and the partners that replace them in the suite's partner conversion: one
-- replacement per old partner, which may name itself.
create table partener_conversie (
    partener_vechi    varchar(100) primary key,
    partener_nou      varchar(100),
    da_nu_punct_lucru boolean not null default false
);

-- The operators who keep each warehouse.
create table gestiuni_gestionari (
    magazie varchar(5) not null references magazie (magazie) on update cascade on delete cascade,
    emitent varchar(100) not null references emitent (emitent) on update cascade on delete cascade,
    primary key (magazie, emitent)
);
