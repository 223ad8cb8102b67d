// Signal<Args...>: a list of handlers called in connection order. Handlers may
// connect or disconnect (themselves or others) while the signal is emitted; a
// handler disconnected during an emission is not called after that.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace yt {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    int connect(Handler handler) {
        const int id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    void disconnect(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    bool connected(int id) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    }

    void emit(Args... args) {
        std::vector<int> ids;
        ids.reserve(handlers_.size());
        for (const Entry& e : handlers_) ids.push_back(e.id);
        for (int id : ids) {
            auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
            if (it == handlers_.end()) continue;
            Handler h = it->handler;  // the handler may disconnect itself
            h(args...);
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace yt
