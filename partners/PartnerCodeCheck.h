#pragma once
#include "platform/data/db/Dataset.h"

#include <QVariant>
#include <optional>

namespace fl::partners {

// Which check a partner's fiscal code gets: "RO" in front means a company code whatever the
// country; a foreign partner's code is not checked; otherwise the legal-person flag decides.
enum class CuiCheckKind { Company, Personal, None };
CuiCheckKind cuiCheckKind(const QVariant& codCci, const QVariant& tara, const QVariant& persoanaJuridica);

// The digits a fiscal code is asked as and written back as, by the server's rule
// (romanian_fiscal_digits): nothing for a foreign or malformed code, which is never sent to a
// Romanian service and is kept as it stands.
std::optional<QString> romanianCodeDigits(fl::Connection& connection, const QString& code);
// What is said of a code that is not sent.
inline QString foreignCodeText() { return QStringLiteral("Cod fiscal strain sau eronat, neverificat"); }

// The two server checks (o_gen_is_valid_cui, s_este_cnp) that colour the "CUI" field. The
// partner list owns them and the edit form uses them through it.
class PartnerCodeCheck {
public:
    explicit PartnerCodeCheck(fl::Connection* connection);

    fl::Dataset dsIs_valid_cui;
    fl::Dataset dsIs_valid_cnp;

    // True when the code passes its check (black), false when it shows red. The code is sent as
    // typed, "RO" included; a null code is checked as an empty one.
    bool isValid(CuiCheckKind kind, const QVariant& codCci);
    // The whole colour check of a partner row.
    bool isValid(const QVariant& codCci, const QVariant& tara, const QVariant& persoanaJuridica) {
        return isValid(cuiCheckKind(codCci, tara, persoanaJuridica), codCci);
    }
};

} // namespace fl::partners
