#pragma once
// A certificate for 127.0.0.1 made for the run with the openssl command, and the means to make
// this process trust it. A test that needs TLS fails when openssl cannot make one: it never skips.
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

class TestCertificate {
public:
    TestCertificate() {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder for the certificate");
            return;
        }
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-keyout", keyPath(), "-out", certPath()});
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            m_error = QStringLiteral("openssl could not make a certificate: ") + openssl.errorString() + QLatin1Char(' ') +
                      QString::fromLocal8Bit(openssl.readAllStandardError());
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString certPath() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString keyPath() const { return m_dir.filePath(QStringLiteral("key.pem")); }

    // From now on this process accepts the certificate as its own authority.
    void trust() const {
        QFile f(certPath());
        if (!f.open(QIODevice::ReadOnly)) return;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(QSslCertificate::fromData(f.readAll(), QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(conf);
    }

private:
    QTemporaryDir m_dir;
    QString m_error;
};
