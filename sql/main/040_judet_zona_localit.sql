-- Geography: development zones, counties and localities. Keys are the names operators type;
-- renaming a zone or a county carries over to the rows that name it.

create table zona (
    zona         varchar(15) primary key,
    discontinued boolean not null default false
);

create table judet (
    judet             varchar(15) primary key,
    zona              varchar(15) references zona (zona) on update cascade,
    cod_judet         varchar(2),
    cod_postal_judet  varchar(3),
    discontinued      boolean not null default false,
    reges_cod_judet   varchar(20),
    cod_numeric_judet varchar(2)
);
create index judet_zona_idx on judet (zona);

create table localit (
    localit      varchar(30) primary key,
    judet        varchar(15) references judet (judet) on update cascade,
    discontinued boolean not null default false
);
create index localit_judet_idx on localit (judet);
