#pragma once
// What the program's waits keep for as long as a session runs: the indicator that shows them
// (and the windows it has open), and the pace of each outside service.
#include <QString>
#include <map>
#include <memory>
#include <typeindex>

namespace fl {

class NetCallIndicator;

// The session owns one (the data module); the waits reach it through current(). A second one,
// made while the first lives (a test's own), stands in for it until it is destroyed.
class WaitState {
public:
    WaitState();
    ~WaitState();
    WaitState(const WaitState&) = delete;
    WaitState& operator=(const WaitState&) = delete;

    static WaitState* current();
    // current(), where there must be one (installing an indicator, pacing a service).
    static WaitState& require();

    NetCallIndicator* indicator() const { return m_indicator; }
    // An indicator its caller keeps (nullptr: the waits show nothing).
    void setIndicator(NetCallIndicator* indicator);
    // An indicator kept here, for as long as the session.
    void keepIndicator(std::unique_ptr<NetCallIndicator> indicator);

    // The one T of `key` for the session: the pace of a service (RequestPacer::of keeps its
    // pacers here, by the service's name).
    template <class T>
    T& kept(const QString& key) {
        std::shared_ptr<void>& p = m_objects[{std::type_index(typeid(T)), key}];
        if (!p) p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }

private:
    WaitState* m_previous;
    NetCallIndicator* m_indicator = nullptr;
    std::unique_ptr<NetCallIndicator> m_keptIndicator;
    std::map<std::pair<std::type_index, QString>, std::shared_ptr<void>> m_objects;
};

} // namespace fl
