/*
 * Turns a tier index into an ad-unit identifier and decides what follows a failed load. The index
 * belongs to the calling format and is passed by reference, so both the pick and the failure rule
 * change the caller's own counter. The retry callback is expected to load again with the raised
 * index.
 */
#include "ads/formats/AdTier.h"

#include "ads/core/CSUtility.h"

namespace yt {

const std::string& AdTier::ofTier(std::int32_t index, const std::string& high, const std::string& med,
                                  const std::string& low) {
    if (index <= 1) return high;
    if (index == 2) return med;
    return low;
}

const std::string& AdTier::choose(std::int32_t& index, bool tripleMode, const std::string& high,
                                  const std::string& med, const std::string& low) {
    // The 3 stays in the caller's index. If triple mode is switched on afterwards, the next
    // failure goes from 3 to 4 and stops at once.
    if (!tripleMode) index = 3;
    return ofTier(index, high, med, low);
}

AdTier::Outcome AdTier::onLoadFailed(std::int32_t& index, bool fallBack, const Table& t,
                                     const std::optional<std::string>& message, const std::function<void()>& retry) {
    CSUtility* facade = CSUtility::Instance();
    auto log = [facade](const std::string& line) {
        if (facade) facade->log(line);
    };
    auto event = [facade](const char* name) {
        if (facade && name) facade->logSimpleEvent(name);
    };
    // An empty message still counts as a message; the bare line needs no message at all and a
    // table that has one.
    if (message || !t.failureBare) {
        // The message goes where the line says "{0}", or at its end.
        std::string line = t.failure;
        if (auto at = line.find("{0}"); at != std::string::npos)
            line.replace(at, 3, message.value_or(""));
        else
            line += message.value_or("");
        log(line);
    } else {
        log(t.failureBare);
    }
    if (!fallBack) {
        if (t.resetWhenNotEnabled) index = 1;
        log(t.notEnabled);
        event(t.singleTierEvent);
        return Outcome::NotEnabled;
    }
    if (t.start) log(t.start);
    // Raised before the retry, so a retry that loads at once already reads the new tier. A failure
    // at 1 gives 2 and a Med load; a failure at 3 gives 4, which ends the round and returns the
    // index to 1.
    ++index;
    if (index <= 3) {
        const std::string retryLine = std::string(t.retry) + std::to_string(index);
        if (t.retryLineFirst) log(retryLine);
        if (retry) retry();
        if (!t.retryLineFirst) log(retryLine);
        return Outcome::Retried;
    }
    index = 1;
    log(t.stop);
    if (t.stopMore) log(t.stopMore);
    event(t.stopEvent);
    return Outcome::Stopped;
}

}  // namespace yt
