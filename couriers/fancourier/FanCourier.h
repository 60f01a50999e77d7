#pragma once
// Fan Courier's requests and answers, apart from the calls: the waybill file of the older
// interface's upload, the Bucharest rule, the login's token and what a deletion's answer means.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fl::couriers::fancourier {

inline const QString kFirm = QStringLiteral("Fan Courier");

// The courier wants Bucharest's town spelt its way: "Bucuresti" when the county is "BUCURESTI"
// in any letter case (as it stands: no blank trimmed, no diacritic folded), else the town.
QString townFor(const QString& county, const QString& town);

// The names of the waybill file's 30 values in their order, as the procedure's arguments.
const QStringList& csvArgumentNames();
// The waybill file: a line of 29 commas and a line of the 30 values, each quoted (fncQuvsirCSV)
// and separated by commas, both ended by CR LF, in Windows-1250. ș ț (and capitals) become the
// code page's ş ţ and a line break a blank; any other character the code page lacks refuses the
// waybill naming its argument (InputError).
QByteArray waybillCsv(const QStringList& values);
// "ruvel" + the time as yyyyMMddhhmmsszzz + "awb.csv".
QString csvFileName(const QDateTime& at);

// The login address of the JSON interface: the setting couriers/fancourier_login_url.
QUrl loginUrl();
// The token of a login answer. Throws OperatorError "(GetTokenFanCourierApi) - Eroare obtinere
// token. " followed by "Json invalid" or by the service's message.
QString tokenOf(const QByteArray& loginAnswer, const QStringList& secrets);

// A JSON deletion answer: true when its status is "success"; nullopt when it is not JSON.
std::optional<bool> apiDeletionAccepted(const QByteArray& answer);
// The older interface's deletion answer, exactly the number followed by " DELETED".
bool formDeletionAccepted(const QByteArray& answer, const QString& nrAwb);
// Whether an answer is a JSON document (an object or an array).
bool isJson(const QByteArray& answer);
// The courier's own words in a refusal: a JSON answer's `message` (texts of an object or array
// joined), else the answer shown (shownAnswer).
QString courierMessage(const QByteArray& answer, const QStringList& secrets);

} // namespace fl::couriers::fancourier
