#pragma once
// The real SFTP client with a cut line before a chosen call: before the n-th call of one kind
// ("list", "read", "create", "stat", "rename", "remove") it shuts its connection down, as a
// network failure at that moment would; and a hook before every call.
#include "platform/data/net/Sftp.h"

#include <QString>
#include <functional>

class BreakingSftpClient : public fl::SftpClient {
public:
    struct Plan {
        QString call;  // empty: never
        int nth = 1;
        // called before every call with its kind and path (to change the server's files meanwhile)
        std::function<void(const QString& call, const QString& path)> hook;
    };
    BreakingSftpClient(const fl::SftpOptions& options, Plan plan) : SftpClient(options), m_plan(std::move(plan)) {}

    QVector<fl::SftpEntry> list(const QString& folder) override {
        before("list", folder);
        return SftpClient::list(folder);
    }
    QByteArray read(const QString& path, qint64 maxBytes, fl::SftpEntry* attrs = nullptr, qint64 expectedBytes = -1) override {
        before("read", path);
        return SftpClient::read(path, maxBytes, attrs, expectedBytes);
    }
    void createExclusive(const QString& path, const QByteArray& content) override {
        before("create", path);
        SftpClient::createExclusive(path, content);
    }
    std::optional<fl::SftpEntry> stat(const QString& path) override {
        before("stat", path);
        return SftpClient::stat(path);
    }
    bool renameNoOverwrite(const QString& from, const QString& to) override {
        before("rename", from);
        return SftpClient::renameNoOverwrite(from, to);
    }
    void remove(const QString& path) override {
        before("remove", path);
        SftpClient::remove(path);
    }

private:
    void before(const char* call, const QString& path) {
        if (m_plan.hook) m_plan.hook(QLatin1String(call), path);
        if (m_plan.call == QLatin1String(call) && ++m_count == m_plan.nth) breakConnection();
    }
    Plan m_plan;
    int m_count = 0;
};
