#pragma once
// Partners shaped like a real register, for the benchmarks that need many (:n of them).

namespace bench {

// A name is one word of each list, taken in mixed radix from the row number, so every name is
// different; the code is 1000000 + i with its check digit, "RO" on two rows in three.
inline const char* const kPartnerGenerator = R"SQL(
insert into partener (partener, cod_cci, atribut_fiscal, da_nu_client, da_nu_furnizor, da_nu_persoana_juridica,
                      tara, localit, adr_judet, telefon, data_ins, discontinued, partener_id_ext)
select n.nume,
       case when i % 3 <> 0 then 'RO' else '' end || c.cod,
       case when i % 3 <> 0 then 'RO' else '' end,
       i % 2 = 0, i % 2 = 1, true, 'RO', n.loc, n.judet,
       '07' || lpad((i % 100000000)::text, 8, '0'),
       date '2010-01-01' + (i % 5000), i % 25 = 0, i
  from generate_series(0, :n - 1) as i
  cross join lateral (select (1000000 + i)::text as b) body
  cross join lateral (
    select body.b || (((sum(substr(body.b, k, 1)::int * substr('3217532', k, 1)::int) * 10) % 11) % 10)::text as cod
      from generate_series(1, 7) k
  ) c
  cross join lateral (
    select a.w || ' ' || b.w || ' ' || l.w || ' ' || f.w as nume, l.w as loc, l.j as judet
      from (select (array['Agro','Auto','Construct','Trans','Med','Farm','Electro','Mobila','Textil','Lacto',
                          'Pan','Vin','Carne','Petrol','Metal','Lemn','Hotel','Tur','Info','Soft','Print',
                          'Consult','Eco','Bio','Termo','Hidro','Gaz','Sanitar','Dental','Optic','Beauty',
                          'Fitness','Logistic','Cargo','Marmura','Sticla','Hartie','Plast','Chim','Energ'])
                   [1 + i % 40] as w) a,
           (select (array['Popescu','Ionescu','Popa','Pop','Radu','Dumitru','Stan','Stoica','Gheorghe','Matei',
                          'Ciobanu','Rusu','Munteanu','Florea','Dinu','Serban','Constantin','Moldovan','Lungu',
                          'Barbu','Marin','Tudor','Ene','Nistor','Ilie','Mihai','Dobre','Toma','Georgescu',
                          'Stefan','Andrei','Voicu','Nedelcu','Oprea','Sandu','Cristea','Manea','Neagu',
                          'Preda','Vasile','Ardelean','Tanase','Costea','Ursu','Lazar'])
                   [1 + (i / 40) % 45] as w) b,
           (select l.w, l.j from (values (1,'Bucuresti','B'),(2,'Cluj','CJ'),(3,'Iasi','IS'),(4,'Timis','TM'),
                   (5,'Constanta','CT'),(6,'Brasov','BV'),(7,'Craiova','DJ'),(8,'Galati','GL'),(9,'Ploiesti','PH'),
                   (10,'Oradea','BH'),(11,'Braila','BR'),(12,'Arad','AR'),(13,'Pitesti','AG'),(14,'Sibiu','SB'),
                   (15,'Bacau','BC'),(16,'Mures','MS'),(17,'Baia Mare','MM'),(18,'Buzau','BZ'),(19,'Botosani','BT'),
                   (20,'Satu Mare','SM'),(21,'Valcea','VL'),(22,'Suceava','SV'),(23,'Piatra Neamt','NT'),
                   (24,'Drobeta','MH'),(25,'Focsani','VN'),(26,'Targoviste','DB'),(27,'Tulcea','TL'),
                   (28,'Resita','CS'),(29,'Bistrita','BN'),(30,'Slatina','OT'),(31,'Calarasi','CL'),
                   (32,'Giurgiu','GR'),(33,'Deva','HD'),(34,'Alba','AB'),(35,'Zalau','SJ'),(36,'Vaslui','VS'),
                   (37,'Sfantu Gheorghe','CV'),(38,'Miercurea Ciuc','HR'),(39,'Targu Jiu','GJ'),(40,'Slobozia','IL'),
                   (41,'Alexandria','TR'),(42,'Dobrogea','CT'),(43,'Muntenia','PH'),(44,'Banat','TM'),
                   (45,'Ardeal','CJ'),(46,'Moldova','IS'),(47,'Oltenia','DJ'),(48,'Bucovina','SV'),
                   (49,'Carpati','BV'),(50,'Dunarea','GL'),(51,'Mijloc','B'),(52,'Delta','TL')) as l(k, w, j)
             where l.k = 1 + (i / 1800) % 52) l,
           (select (array['SRL','SA','SRL-D','PFA','II','IMPEX SRL','COM SRL','GROUP SRL','PROD SRL','SERV SRL',
                          'TRADING SRL','DISTRIBUTIE SRL','INVEST SRL','PLUS SRL','2000 SRL'])
                   [1 + (i / 93600) % 15] as w) f
  ) n
)SQL";

} // namespace bench
