#include "TfrmProcedures.h"

#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>

TfrmProcedures::TfrmProcedures(TdmQuv& dm, QWidget* parent)
    : fl::Form(parent),
      dsRaportTipizate(&dm.pgConn, QStringLiteral("dsRaportTipizate")),
      dsRaportTipizateLike(&dm.pgConn, QStringLiteral("dsRaportTipizateLike")),
      m_dm(dm) {
    setObjectName(QStringLiteral("frmProcedures"));
    setWindowTitle(QStringLiteral("frmProcedures"));
    setTranslationMode(TranslationMode::None);
    resize(848, 633);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    dsRaportTipizate.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                             QStringLiteral("where tipizat = :pTipizat "),
                             QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                             QStringLiteral("  and not discontinued "), QStringLiteral("  and da_nu_r_java_service"),
                             QStringLiteral("order by den_raport"), QStringLiteral(";")});
    dsRaportTipizateLike.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                                 QStringLiteral("where tipizat ilike :pTipizat "),
                                 QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                                 QStringLiteral("  and not discontinued "),
                                 QStringLiteral("  and da_nu_r_java_service"), QStringLiteral("order by den_raport"),
                                 QStringLiteral(";")});
    dsRaportTipizate.setReadOnly(true);
    dsRaportTipizateLike.setReadOnly(true);
}

TfrmProcedures& TfrmProcedures::instance() {
    if (!frmProcedures) {
        frmProcedures = new TfrmProcedures(*dmQuv);
        frmProcedures->ensureCreated();
    }
    return *frmProcedures;
}

void TfrmProcedures::VerificareDs(const fl::Dataset& dsD) {
    if (!dsD.isEditing()) return;
    fl::showMessage(nullptr, QStringLiteral("Tastati Commit sau RollBack.."));
    throw fl::Abort{};
}

QString TfrmProcedures::fncGetTempDirectory() const { return QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/')); }

void TfrmProcedures::umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                                           bool pDaNuValuta) {
    fl::Dataset& ds = pDaNuTipizatStrict ? dsRaportTipizate : dsRaportTipizateLike;
    ds.close();
    ds.setParam(QStringLiteral("pTipizat"), pDaNuTipizatStrict ? pTipizat : pTipizat + QStringLiteral("_%"));
    ds.setParam(QStringLiteral("pDaNuValuta"), pDaNuValuta);
    ds.open();
    pComboBox->clear();
    const int col = ds.fieldIndex(QStringLiteral("r_java_service"));
    for (int r = 0; r < ds.rowCount(); ++r) pComboBox->addItem(ds.valueAt(r, col).toString());
    if (!ds.isEmpty()) pComboBox->setCurrentIndex(0);
    ds.close();
}

QStringList TfrmProcedures::splitLines(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with its mark (UTF-32 marks begin alike and are told apart by the decoder)
        auto enc = QStringConverter::encodingForData(bytes);
        QStringDecoder d(enc.value_or(QStringConverter::Utf16));
        text = d.decode(bytes);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            const QString codePage = Settings::text(QStringLiteral("files/text_encoding"),
                                                    QStringLiteral("Windows-1250"));
            QStringDecoder fallback(codePage.toLatin1().constData());
            if (!fallback.isValid()) throw fl::DbError(QStringLiteral("Codificarea %1 nu este cunoscuta.").arg(codePage));
            text = fallback.decode(bytes);
        }
    }
    // Lines end at CR LF, LF or CR; a final line break opens no further line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList TfrmProcedures::readTextLines(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw fl::DbError(QStringLiteral("Nu se poate deschide fisierul %1: %2").arg(fileName, f.errorString()));
    return splitLines(f.readAll());
}

void TfrmProcedures::checkWorkTableName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw fl::DbError(QStringLiteral("Numele tabelei de lucru \"%1\" nu este permis: se accepta doar litere mici, "
                                         "cifre si _.")
                              .arg(name));
    // A name already in use may only be an earlier work table of this procedure: one text column
    // "rand". Anything else is a real table, and dropping it would lose data.
    QSqlQuery q = fl::runSql(m_dm.pgConn,
                             QStringLiteral("select coalesce(string_agg(a.attname || ':' || format_type(a.atttypid, "
                                            "a.atttypmod), ',' order by a.attnum), '')\n"
                                            "from pg_class c\n"
                                            "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not "
                                            "a.attisdropped\n"
                                            "where c.oid = to_regclass(quote_ident(:name))"),
                             {{QStringLiteral("name"), name}});
    const QString columns = q.next() ? q.value(0).toString() : QString();
    if (!columns.isEmpty() && columns != QStringLiteral("rand:text"))
        throw fl::DbError(QStringLiteral("Tabela \"%1\" este o tabela a programului si nu poate fi folosita ca tabela "
                                         "de lucru.")
                              .arg(name));
}

bool TfrmProcedures::fncPreluareFisierTabDelimited(QString pNumeFisier, bool pDaNuDialog,
                                                   const QString& pNumeTabelaTmp) {
    if (pDaNuDialog) {
        const QString chosen = QFileDialog::getOpenFileName(this);
        if (chosen.isEmpty()) return false;
        pNumeFisier = chosen;
    }
    checkWorkTableName(pNumeTabelaTmp);
    const QString table = QStringLiteral("\"%1\"").arg(pNumeTabelaTmp);
    fl::runSql(m_dm.pgConn, QStringLiteral("drop table if exists ") + table + QStringLiteral(";"), {});
    fl::runSql(m_dm.pgConn, QStringLiteral("CREATE  TABLE ") + table + QStringLiteral("(rand text)"), {});

    const QStringList lines = readTextLines(pNumeFisier);
    int inserted = 0;
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" values(:pRand)");
    for (int i = 1; i < lines.size(); ++i) {
        fl::runSql(m_dm.pgConn, insert, {{QStringLiteral("pRand"), lines.at(i)}});
        ++inserted;
    }
    if (inserted == 0) {
        fl::showMessage(this, QStringLiteral("Fisierul nu contine date sau este intr-un format eronat."));
        return false;
    }
    return true;
}
