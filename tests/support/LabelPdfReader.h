#pragma once
// Reads label PDFs back as a scanner would: the page count with pdfinfo, the bar codes of a page
// decoded from its picture with zbarimg.
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

namespace fltest {

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The codes zbarimg reads on one page (or the part of it given in pixels at 300 dpi), sorted
// ("EAN-13:..." / "CODE-128:..."); the page's picture goes to `workDir`. zbar reports equal
// codes of one image once.
inline QStringList barcodesOnPage(const QString& pdf, int page, const QString& workDir, const QRect& crop = {}) {
    const QString png = workDir + QStringLiteral("/page");
    QStringList args{QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-f"), QString::number(page),
                     QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile")};
    if (!crop.isNull())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y") << QString::number(crop.y())
             << QStringLiteral("-W") << QString::number(crop.width()) << QStringLiteral("-H") << QString::number(crop.height());
    runTool(QStringLiteral("pdftoppm"), args << pdf << png);
    QStringList codes = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace fltest
