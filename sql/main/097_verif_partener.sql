-- The batch VAT-status check of legal-person partners. Each operator works on his own rows, a
-- partition of his own, so two operators checking at once never overwrite each other's list.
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
) partition by list (emitent);

-- o_verif_partener_preluare: replaces the operator's rows with today's active legal-person
-- partners, each with the digits it is asked as (null for a malformed code, or any code of a
-- partner whose country is set and is not Romania: neither is asked). The rows go into a new table, keyed once they are all in, which then takes the place
-- of the operator's partition: deleting a million rows and inserting as many through the key
-- costs several times that. The other operators' partitions are not touched; the parent is held
-- only for the exchange at the end.
create or replace function o_verif_partener_preluare(pemitent varchar)
returns void
language plpgsql
-- "does not exist, skipping" is no news to the operator
set client_min_messages = warning
as $$
declare
    v_part text := 'verif_partener_' || md5(pemitent);
    v_new  text := v_part || '_n';
begin
    -- one "preluare" per operator at a time: the second waits and then replaces the first's rows
    perform pg_advisory_xact_lock(hashtext('verif_partener'), hashtext(pemitent));
    execute format('drop table if exists %I', v_new);
    execute format(
        'create table %I as
         select cast(%L as varchar(100)) as emitent,
                cast(cod_cci as text)  as cod_cci_original,
                da_nu_platitor_tva    as da_nu_platitor_tva_original,
                partener              as partener_original,
                cast(case when coalesce(btrim(tara), '''') in ('''', ''RO'')
                          then romanian_fiscal_digits(cod_cci) end as character varying(20)) as cod_cci,
                cast(null as character varying(200)) as partener,
                cast(null as boolean) as da_nu_platitor_tva,
                cast(null as timestamp) as cand,
                current_date          as data_creare,
                cast(''parteneri'' as character varying(20)) as tip_creare
           from partener
          where not discontinued
            and da_nu_persoana_juridica', v_new, pemitent);
    -- one pass checks all three; the check lets the partition be attached without another scan
    execute format('alter table %I alter emitent set not null, alter partener_original set not null,
                    add check (emitent = %L), add constraint %I primary key (emitent, partener_original)',
                   v_new, pemitent, v_new || '_pkey');
    execute format('drop table if exists %I', v_part);
    execute format('alter table %I rename to %I', v_new, v_part);
    execute format('alter index %I rename to %I', v_new || '_pkey', v_part || '_pkey');
    execute format('alter table verif_partener attach partition %I for values in (%L)', v_part, pemitent);
end;
$$;
