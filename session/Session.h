#pragma once
// Program-wide session values: set once at start-up and read by every window.
#include <QDate>
#include <QString>
#include <QVariant>

inline QString vServer;
inline QString vBazaDate;
inline QString vEmitent;
inline QString vParolaEmitent;
inline QString vPort;

inline QString vLangEmitent;
inline bool vDaNuAdaugarePartener = false;
inline bool vDaNuAdaugareArticol = false;
inline bool vDaNuAccesLaPoliticaPret = false;
inline bool vDaNuAccesLimitaCreditare = false;
inline bool vDaNuModifDataListare = false;
inline bool vDaNuTraducereArticol = false;

inline QString vJasIp;
inline QString vJasProtocol;
inline QVariant vEuPunctLucru;   // text, or null when the operator has no work point
inline QDate vDataCo;            // null date when the accounting application row is missing
inline QString vLang;            // at most 15 characters; empty means no translation
inline QString vBaseUrlServiciuWebAnaf;
inline bool vInvatareTraducere = false;
inline QString vEmitentIp;
inline QString vFiltru;
