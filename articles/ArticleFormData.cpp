#include "ArticleFormData.h"

#include "platform/data/db/DbError.h"
#include "platform/data/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSqlQuery>

namespace fl::articles {

namespace {
const QString kArticol = QStringLiteral("articol");
const QString kCodBare = QStringLiteral("cod_bare");

// The columns of the animal-details row that go with a copied article (not the exit).
const char* const kAnimalCopied[] = {"sex", "categorie", "magazie_sursa", "magazie_curenta",
                                     "data_nastere", "explicatie", "informatii_generale"};

bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

std::optional<int> optInt(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}
} // namespace

ArticleFormData::ArticleFormData(fl::Connection* conQuv, fl::Connection* pgConn, const QString& operatorCode,
                                   QObject* parent)
    : QObject(parent),
      dsArticol(conQuv, QStringLiteral("dsArticol"), this),
      dsArticolCop(conQuv, QStringLiteral("dsArticolCop"), this),
      dsarticol_detalii_animale_cop(conQuv, QStringLiteral("dsarticol_detalii_animale_cop"), this),
      dsarticol_detalii_animale(conQuv, QStringLiteral("dsarticol_detalii_animale"), this),
      dsGen(pgConn, QStringLiteral("dsGen"), this),
      m_operator(operatorCode) {
    now = [] { return QDateTime::currentDateTime(); };

    const QStringList articolSql{QStringLiteral("select * from articol where articol = :pArticol order by articol")};
    dsArticol.setSql(articolSql);
    dsArticol.setUpdateTable(kArticol, {kArticol});
    // who saved last: written by every save, never taken for a change another operator made
    dsArticol.setStamp(QStringLiteral("emitent"), [this] { return QVariant(m_operator); });
    dsArticol.onNewRecord = [this](fl::Dataset& ds) { newRecord(ds); };
    dsArticol.beforePost = [this](fl::Dataset& ds) { beforePost(ds); };
    connect(&dsArticol, &fl::Dataset::afterPost, this, &ArticleFormData::afterPost);
    connect(&dsArticol, &fl::Dataset::cancelled, this, [this] {
        // the animal row pending for a copy belongs to that copy alone
        dsarticol_detalii_animale_cop.close();
    });
    connect(&dsArticol, &fl::Dataset::fieldChanged, this, [this](int pos) {
        if (dsArticol.field(pos).name == QLatin1String("pret_vanz_lei") && dsArticol.hasField(QStringLiteral("data_pret")))
            dsArticol.setValue(QStringLiteral("data_pret"), now().date());
    });

    dsArticolCop.setSql(articolSql);
    dsArticolCop.setReadOnly(true);
    dsarticol_detalii_animale_cop.setSql(
        {QStringLiteral("select * from articol_detalii_animale where articol = :pArticol order by articol")});
    dsarticol_detalii_animale_cop.setReadOnly(true);
    // only appended to: no need to read the whole table
    dsarticol_detalii_animale.setSql({QStringLiteral("select * from articol_detalii_animale "), QStringLiteral("where false")});
    dsarticol_detalii_animale.setUpdateTable(QStringLiteral("articol_detalii_animale"),
                                             {QStringLiteral("articol_detalii_animale_id")});
    dsGen.setSql({QStringLiteral("select * from o_gen_generare_cod_bare_firma()")});
    dsGen.setReadOnly(true);
}

void ArticleFormData::openArticle(const QVariant& articol, bool readOnly) {
    dsArticol.close();
    dsArticol.setParam(QStringLiteral("pArticol"), articol.isNull() ? QVariant(QString()) : articol);
    dsArticol.setReadOnly(readOnly);
    dsArticol.open();
}

void ArticleFormData::newRecord(fl::Dataset& ds) {
    for (const char* f : {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn", "apare_client"})
        ds.setValue(QString::fromLatin1(f), true);
    ds.setValue(QStringLiteral("discontinued"), false);
    ds.setValue(QStringLiteral("data_ins"), now());
    ds.setValue(QStringLiteral("emitent"), m_operator);
}

void ArticleFormData::beforePost(fl::Dataset& ds) {
    if (!ds.isNull(kCodBare) && ds.text(kCodBare).trimmed().isEmpty()) ds.setValue(kCodBare, QVariant());
}

void ArticleFormData::afterPost() {
    if (!dsarticol_detalii_animale_cop.isOpen()) return;
    const QString posted = dsArticol.text(kArticol);
    struct CloseAfter {
        fl::Dataset& ds;
        ~CloseAfter() { ds.close(); }
    } closeAfter{dsarticol_detalii_animale_cop};
    fl::Dataset& src = dsarticol_detalii_animale_cop;
    if (src.currentRow() < 0 || src.isNull(kArticol)) return;
    fl::Dataset& dst = dsarticol_detalii_animale;
    dst.close();
    dst.open();
    dst.append();
    try {
        dst.setValue(kArticol, posted);
        for (const char* f : kAnimalCopied) dst.setValue(QString::fromLatin1(f), src.value(QString::fromLatin1(f)));
        dst.post();
    } catch (...) {
        dst.cancel();
        throw;
    }
    emit copyPosted(posted);
}

QString ArticleFormData::copiere() {
    // a pending change is saved first, as before any new row; the copy is of the article as stored
    dsArticol.postPending();
    if (dsArticol.currentRow() < 0) throw fl::InputError(QStringLiteral("Nu exista niciun articol de copiat."));
    const QVariant source = dsArticol.value(kArticol);
    dsArticolCop.close();
    dsArticolCop.setParam(QStringLiteral("pArticol"), source);
    dsArticolCop.open();
    if (dsArticolCop.isEmpty()) throw fl::DbError(QStringLiteral("Articolul nu mai exista in baza de date."));
    dsarticol_detalii_animale_cop.close();
    dsarticol_detalii_animale_cop.setParam(QStringLiteral("pArticol"), source);
    dsarticol_detalii_animale_cop.open();

    try {
        dsArticol.append();
        for (int i = 0; i < dsArticol.fieldCount(); ++i) {
            const int src = dsArticolCop.fieldIndex(dsArticol.field(i).name);
            if (src >= 0) dsArticol.setValue(i, dsArticolCop.value(src));
        }
        // a copy never repeats an identifier: the server numbers it, the bar code is its own
        dsArticol.setValue(QStringLiteral("articol_id"), QVariant());
        dsArticol.setValue(kCodBare, QVariant());
        dsArticol.setValue(QStringLiteral("cod_art"), QStringLiteral(""));
        dsArticol.setValue(QStringLiteral("emitent"), m_operator);
        dsArticol.setValue(QStringLiteral("data_ins"), now());
    } catch (...) {
        dsarticol_detalii_animale_cop.close();
        throw;
    }
    return QStringLiteral("Articol copiat! Schimbati denumirea!");
}

QString ArticleFormData::genereaza() {
    if (!blank(dsArticol.value(kCodBare))) return QStringLiteral("Exista deja un cod de bare pentru acest articol!");
    // the edit first: a read-only article must not use up a number of the range
    dsArticol.edit();
    if (dsGen.isOpen()) dsGen.requery();
    else dsGen.open();
    struct CloseAfter {
        fl::Dataset& ds;
        ~CloseAfter() { ds.close(); }
    } closeAfter{dsGen};
    if (dsGen.isEmpty()) throw fl::DbError(QStringLiteral("Serverul nu a intors niciun cod de bare."));
    dsArticol.setValue(kCodBare, dsGen.value(QStringLiteral("o_gen_generare_cod_bare_firma")));
    return {};
}

void ArticleFormData::importDinCatalog(const QString& codArt, const QVariant& partener) {
    QSqlQuery q = fl::runSql(*dsGen.connection(),
                             QStringLiteral("SELECT o_import_articol_din_catalog(:pcodart::text, :ppartener::text)"),
                             {{QStringLiteral("pcodart"), codArt}, {QStringLiteral("ppartener"), partener}});
    if (!q.next() || !q.value(0).toBool())
        throw fl::DbError(QStringLiteral("Articolul nu a putut fi preluat din catalog."));
}

ArticlePrices ArticleFormData::readPrices() const {
    ArticlePrices p;
    p.pret_intrare_lei = dsArticol.decimal(QStringLiteral("pret_intrare_lei"));
    p.pret_intrare_mon = dsArticol.decimal(QStringLiteral("pret_intrare_mon"));
    p.pret_fara_adaos_lei = dsArticol.decimal(QStringLiteral("pret_fara_adaos_lei"));
    p.pret_fara_adaos_mon = dsArticol.decimal(QStringLiteral("pret_fara_adaos_mon"));
    p.pret_vanz_lei = dsArticol.decimal(QStringLiteral("pret_vanz_lei"));
    p.pret_vanz_mon = dsArticol.decimal(QStringLiteral("pret_vanz_mon"));
    p.proc_adaos = dsArticol.decimal(QStringLiteral("proc_adaos"));
    p.curs_de_schimb = dsArticol.decimal(QStringLiteral("curs_de_schimb"));
    p.rotunjire_lei = optInt(dsArticol.value(QStringLiteral("rotunjire_lei")));
    p.rotunjire_mon = optInt(dsArticol.value(QStringLiteral("rotunjire_mon")));
    const QVariant d = dsArticol.value(QStringLiteral("data_pret"));
    if (!d.isNull()) p.data_pret = d.toDate();
    return p;
}

void ArticleFormData::writePrices(const ArticlePrices& p) {
    auto dec = [](const std::optional<fl::Decimal>& d) { return d ? QVariant(d->toString()) : QVariant(); };
    using F = ArticlePrices;
    const std::pair<F::Field, QVariant> values[] = {
        {F::PretIntrareLei, dec(p.pret_intrare_lei)},
        {F::PretIntrareMon, dec(p.pret_intrare_mon)},
        {F::PretFaraAdaosLei, dec(p.pret_fara_adaos_lei)},
        {F::PretFaraAdaosMon, dec(p.pret_fara_adaos_mon)},
        {F::PretVanzLei, dec(p.pret_vanz_lei)},
        {F::PretVanzMon, dec(p.pret_vanz_mon)},
        {F::RotunjireLei, p.rotunjire_lei ? QVariant(*p.rotunjire_lei) : QVariant()},
        {F::RotunjireMon, p.rotunjire_mon ? QVariant(*p.rotunjire_mon) : QVariant()},
        {F::DataPret, p.data_pret ? QVariant(*p.data_pret) : QVariant()},
    };
    for (const auto& [field, value] : values)
        if (p.wasAssigned(field)) dsArticol.setValue(priceColumn(field), value);
}

template <class Step>
void ArticleFormData::runPriceStep(Step step) {
    ArticlePrices p = readPrices();
    try {
        step(p, now().date());
    } catch (const fl::InputError&) {
        // what the earlier steps worked out stays in the row
        writePrices(p);
        throw;
    }
    writePrices(p);
}

void ArticleFormData::leavePriceEditor(PriceExit editor) {
    if (!dsArticol.isEditing()) return;
    runPriceStep([editor](ArticlePrices& p, const QDate& today) { ArticlePricing::leave(editor, p, today); });
}

void ArticleFormData::calcul() {
    if (!dsArticol.isEditing()) dsArticol.edit();
    runPriceStep([](ArticlePrices& p, const QDate& today) { ArticlePricing::calcul(p, today); });
}

QStringList ArticleFormData::grLaPartenerSql() {
    return {QStringLiteral("select * from  articol_site_gr_art where articol = :articol")};
}

QStringList ArticleFormData::pretLaFurnizorSql() {
    return {QStringLiteral("select * from partener_articol where articol = :articol")};
}

// ---------------------------------------------------------------------------------------------
QImage loadArticlePicture(const QString& folder, const QString& codImagine) {
    const QString missing = QStringLiteral("Fisierul nu exista");
    // the code names a file of the pictures folder, never a path elsewhere
    if (codImagine.contains(QLatin1Char('/')) || codImagine.contains(QLatin1Char('\\')) ||
        codImagine.contains(QLatin1String("..")) || codImagine.contains(QChar(0)))
        throw fl::InputError(QStringLiteral("Codul imaginii nu poate contine o cale de fisier: %1").arg(codImagine));
    const QString wanted = codImagine + QStringLiteral(".JPG");
    const QDir dir(folder);
    QString path = dir.filePath(wanted);
    if (!QFile::exists(path)) {
        // names that differ only in case are the same file where the pictures come from
        path.clear();
        const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
        for (const QString& e : entries)
            if (e.compare(wanted, Qt::CaseInsensitive) == 0) {
                path = dir.filePath(e);
                break;
            }
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) throw fl::FileError(missing);
    QImageReader reader(&file, "jpeg");
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) throw fl::FileError(QStringLiteral("Fisierul imagine nu poate fi citi de pe disk"));
    return image;
}

} // namespace fl::articles
