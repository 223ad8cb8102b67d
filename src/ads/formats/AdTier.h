// AdTier: the tiered ad-unit identifiers every format shares. A format picks
// its identifier of a load by its tier index (1 High, 2 Med, 3 Low) and, when
// a load fails in triple mode, falls back to the next tier, stopping after the
// third. What is common lives here; what differs between formats (its lines,
// events and small variations) is its AdTier::Table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace yt {

class CSUtility;

class AdTier {
public:
    struct Table {
        const char* failure;           // with the service's message at "{0}", or after it
        const char* failureBare;       // an answer with neither error nor ad (nullptr: not used)
        const char* start;             // logged before falling back (nullptr: none)
        const char* retry;             // followed by the new index
        const char* stop;              // after the third tier
        const char* stopMore;          // a second stop line (nullptr: none)
        const char* stopEvent;         // analytics event after the third tier (nullptr: none)
        const char* notEnabled;        // when not falling back
        const char* singleTierEvent;   // analytics event when not falling back (nullptr: none)
        bool retryLineFirst;           // the retry line comes before the retry (app-open ads)
        bool resetWhenNotEnabled;      // not falling back sets the index back to 1
    };

    // The identifier of a load request (all formats but the app-open ad): in
    // triple mode the tier of `index`; otherwise `index` becomes 3 and Low is taken.
    static const std::string& choose(std::int32_t& index, bool tripleMode, const std::string& high,
                                     const std::string& med, const std::string& low);
    // The identifier of tier `index`, whatever the mode (app-open ads).
    static const std::string& ofTier(std::int32_t index, const std::string& high, const std::string& med,
                                     const std::string& low);

    enum class Outcome { Retried, Stopped, NotEnabled };

    // The failure rule: logs the failure (with `message`, or the bare line when
    // there is none), then falls back when `fallBack` holds: raises the index
    // and issues `retry` while the index is 3 or less, or stops after the third
    // tier. Lines and events go through the facade.
    static Outcome onLoadFailed(std::int32_t& index, bool fallBack, const Table& table,
                                const std::optional<std::string>& message, const std::function<void()>& retry);
};

}  // namespace yt
