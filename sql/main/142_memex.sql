-- The Memex SOAP messages, one row per message as it went ("Request") or came ("Response").
-- data_log is always the table's default: the moment of writing, local time, to the millisecond.
create table log_soap_memex (
    log_soap_memex_id bigint generated always as identity primary key,
    data_log          text default to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS.MS'),
    actiune           text,
    xml               text
);
