#pragma once
// A certificate authority made for the test run with OpenSSL, and the certificates it signs for
// the loopback peers (127.0.0.1 and localhost). trust() adds the authority to the program's
// default TLS configuration, so that the peers are verified as a real service would be; a peer
// with a certificate of its own (selfSigned) stays untrusted. When OpenSSL cannot make one the
// test stops as failed: a test of TLS never passes by skipping it.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtGlobal>

namespace fltest {

// A certificate and its key, freed with it.
struct ServerCredentials {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    ServerCredentials() = default;
    ServerCredentials(X509* c, EVP_PKEY* k) : cert(c), key(k) {}
    ServerCredentials(const ServerCredentials&) = delete;
    ServerCredentials& operator=(const ServerCredentials&) = delete;
    ~ServerCredentials() {
        if (cert) X509_free(cert);
        if (key) EVP_PKEY_free(key);
    }
};

class TestAuthority {
public:
    static TestAuthority& instance() {
        static TestAuthority a;
        return a;
    }

    // From now on the program's calls trust the authority (the system's authorities stay).
    void trust() const {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificate(caCertificate());
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    QSslCertificate caCertificate() const {
        BIO* bio = must(BIO_new(BIO_s_mem()), "buffer");
        must(PEM_write_bio_X509(bio, m_ca.cert), "authority PEM");
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        const QByteArray pem(data, int(n));
        BIO_free(bio);
        return QSslCertificate(pem, QSsl::Pem);
    }

    // A server certificate for 127.0.0.1 signed by the authority.
    static ServerCredentials* issued() { return make(&instance().m_ca); }
    // The same, signed by nobody: what an impostor on the peer's address would show.
    static ServerCredentials* selfSigned() { return make(nullptr); }

private:
    template <class T>
    static T* must(T* made, const char* what) {
        if (!made) fail(what);
        return made;
    }
    static void must(int result, const char* what) {
        if (result <= 0) fail(what);
    }
    [[noreturn]] static void fail(const char* what) {
        char reason[256] = {};
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        qFatal("OpenSSL could not make the test certificate (%s): %s", what, reason);
    }

    TestAuthority() {
        m_ca.key = must(EVP_RSA_gen(2048), "authority key");
        m_ca.cert = newCertificate(m_ca.key, "Fundarelista test authority", 1);
        addExtension(m_ca.cert, m_ca.cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(m_ca.cert, m_ca.cert, NID_key_usage, "critical,keyCertSign,cRLSign");
        must(X509_set_issuer_name(m_ca.cert, X509_get_subject_name(m_ca.cert)), "authority issuer");
        must(X509_sign(m_ca.cert, m_ca.key, EVP_sha256()), "authority signature");
    }

    static X509* newCertificate(EVP_PKEY* key, const char* commonName, long serial) {
        X509* cert = must(X509_new(), "certificate");
        must(X509_set_version(cert, 2), "version");
        must(ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1, "serial");
        must(X509_gmtime_adj(X509_getm_notBefore(cert), -3600), "validity");
        must(X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600), "validity");
        must(X509_set_pubkey(cert, key), "public key");
        must(X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0),
             "subject");
        return cert;
    }
    static void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = must(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value), value);
        must(X509_add_ext(cert, ext, -1), value);
        X509_EXTENSION_free(ext);
    }
    static ServerCredentials* make(const ServerCredentials* ca) {
        static long serial = 100;
        EVP_PKEY* key = must(EVP_RSA_gen(2048), "server key");
        X509* cert = newCertificate(key, "127.0.0.1", ++serial);
        X509* issuer = ca ? ca->cert : cert;
        addExtension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
        must(X509_set_issuer_name(cert, X509_get_subject_name(issuer)), "issuer");
        must(X509_sign(cert, ca ? ca->key : key, EVP_sha256()), "signature");
        return new ServerCredentials(cert, key);
    }

    ServerCredentials m_ca;
};

} // namespace fltest
