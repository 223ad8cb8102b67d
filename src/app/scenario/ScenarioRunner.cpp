/*
 * Plays a script against an Application of its own and writes a transcript of what happened.
 * execute() reads the script, builds the application and gives the commands in order to perform(),
 * which acts on the engine or passes the verb on to expect(). Handlers connected in setUp() write
 * log lines, events and ad requests to the transcript and keep them in lists, which the
 * expectations search from the last `mark` on. A `set` given before any scene is loaded waits in
 * overrides_ until a scene with its target is built. A failure is counted and the script goes on.
 */
#include "app/scenario/ScenarioRunner.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "app/AdInspector.h"
#include "app/Application.h"
#include "app/scenario/PressReach.h"
#include "app/scenario/ScenarioScript.h"
#include "app/scenario/TargetResolver.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/Binding.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/ServiceSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"

namespace yt {

namespace {

// The background reason a script's `focus off` holds (the window's is "window").
constexpr const char* kFocusReason = "focus";

// Every run starts at the same moment, so runs repeat byte for byte.
const Time::UtcTime kScriptStartUtc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};

// Writes a value for a failure message. References show the path of their object, and a component
// shows the path of the object that carries it; lists are written through the same function, so
// references inside them read alike.
std::string describeValue(const Value& v) {
    if (v.isObjectReference()) {
        Object* o = v.asObject();
        if (auto* so = dynamic_cast<SceneObject*>(o)) return "\"" + so->path() + "\"";
        if (auto* c = dynamic_cast<Component*>(o)) return "\"" + c->object().path() + "\"";
        return "null";
    }
    if (const Value::List* l = v.asList()) {
        std::string s = "[";
        for (std::size_t i = 0; i < l->size(); ++i) s += (i ? ", " : "") + describeValue((*l)[i]);
        return s + "]";
    }
    return v.toString();
}

// Brings a reference down to its scene object, so that a component and the object carrying it
// count as the same thing. Null and objects of another kind give null.
SceneObject* objectOf(const Value& v) {
    Object* o = v.asObject();
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->object();
    return nullptr;
}

// Compares a field with what the script expects, by kind: numbers, vectors, references, lists,
// then plain equality. The tolerance grows with the expected number: 0.5 allows a difference of
// 0.0001, 2000 allows 0.2, so values that went through float arithmetic still match the decimal
// text of a script.
bool sameValue(const Value& actual, const Value& expected) {
    auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); };
    if (actual.isNumber() && expected.isNumber()) return close(*actual.asFloat(), *expected.asFloat());
    if (auto a = actual.asVector3(), e = expected.asVector3(); a && e)
        return close(a->x, e->x) && close(a->y, e->y) && close(a->z, e->z);
    if (auto a = actual.asVector2(), e = expected.asVector2(); a && e) return close(a->x, e->x) && close(a->y, e->y);
    // A script names a target object while the field may hold one of its components, so both sides
    // are compared by object.
    if (actual.isObjectReference() || expected.isObjectReference()) return objectOf(actual) == objectOf(expected);
    const Value::List* al = actual.asList();
    const Value::List* el = expected.asList();
    if (al && el) {
        if (al->size() != el->size()) return false;
        // Going through sameValue() again gives the elements the same tolerance and the same
        // treatment of references.
        for (std::size_t i = 0; i < al->size(); ++i)
            if (!sameValue((*al)[i], (*el)[i])) return false;
        return true;
    }
    return actual == expected;
}

// One run of one script, used once: the counters, marks and lists start empty and are not reset.
// It keeps references to the registry and the options, so both must outlive it.
class Run {
public:
    Run(const TypeRegistry& types, const ScenarioOptions& options, std::filesystem::path script, std::string label)
        : types_(types), options_(options), script_(std::move(script)), label_(std::move(label)) {}

    // The first number of the result is 0 when nothing failed, 1 when something did and 2 when the
    // script could not be read. In the last case no application is built.
    ScenarioResult execute() {
        std::vector<ScriptError> errors;
        auto parsed = ScenarioScript::read(script_, errors);
        if (!parsed) {
            out_ << "== " << label_ << "\n";
            for (const ScriptError& e : errors) {
                // Streamed piece by piece: g++ 12 at -O3 warns (wrongly) about `":" + std::to_string(...)`.
                out_ << "ERROR " << label_;
                if (e.line) out_ << ":" << e.line;
                out_ << ": " << e.message << "\n";
            }
            out_ << "== cannot run " << label_ << "\n";
            return {2, out_.str(), 0, 0};
        }
        setUp();
        out_ << "== " << label_ << "\n";
        for (const ScenarioCommand& cmd : parsed->commands()) {
            // fail() takes the line and the source from current_, so it may be called only while a
            // command runs. After the loop, failures go through failAt() with a line of their own.
            current_ = &cmd;
            perform(cmd);
        }
        current_ = nullptr;
        // An early `set` whose target never turned up would otherwise pass unnoticed, for instance
        // after a misspelt path.
        for (const Override& o : overrides_)
            if (!o.applied) failAt(o.line, o.source, "this value never found its object in any scene that was loaded");
        // The hook gets the engine as the script left it, so it must run before tearDown().
        if (options_.afterScript) options_.afterScript(*engine_);
        tearDown();
        if (failures_)
            out_ << fmt::format("== failed: {} of {} expectations in {}\n", failures_, expectations_, label_);
        else
            out_ << fmt::format("== passed: {} expectations in {}\n", expectations_, label_);
        return {failures_ ? 1 : 0, out_.str(), expectations_, failures_};
    }

private:
    // A `set` kept for scenes to come. The value stays as JSON text because a reference in it can
    // be looked up only once the scene is there; line and source let a late failure point back at
    // the command.
    struct Override {
        int line;
        std::string source;
        std::string target;
        std::string component;
        std::string field;
        std::string json;
        bool applied = false;
    };

    // ---------------------------------------------------------------------
    // Set-up and the transcript

    void setUp() {
        app_ = std::make_unique<Application>(types_, Application::Folders{options_.contentFolder, options_.dataFolder});
        engine_ = &app_->engine();
        Engine& e = *engine_;
        e.time().setUtcNow(kScriptStartUtc);
        // Added before the application's own set-up, so the lines written during it are kept as
        // well.
        e.log().addSink([this](const LogLine& line) {
            lines_.push_back(line);
            out_ << stamp() << (line.channel == LogChannel::Error ? " error " : " log ") << line.text << "\n";
        });
        app_->setUp();
        Analytics::of(e).recorded.connect([this](const AnalyticsEvent& ev) {
            // Only the name is kept for expectations; the parameters go to the transcript alone.
            events_.push_back(ev.name);
            out_ << stamp() << " event " << ev.name;
            for (const auto& [k, v] : ev.parameters) out_ << " " << k << "=" << v;
            out_ << "\n";
        });
        AdService::of(e).loadRequested.connect([this](const AdService::LoadRequest& r) {
            adRequests_.push_back({adFormatKey(r.format), r.request.personalised});
            out_ << stamp() << " ad-request " << adFormatKey(r.format) << " " << r.adUnitId << " "
                 << (r.request.personalised ? "personalised" : "non-personalised")
                 << " consent=" << r.request.consentStatus << "\n";
        });
        e.scenes().sceneLoaded.connect([this](Scene& s) { out_ << stamp() << " scene " << s.name() << "\n"; });
        SceneLibrary::of(e).sceneBuilt.connect([this](Scene& s) { applyOverrides(s); });
        probes_ = std::make_unique<Scene>(e, "ScenarioProbes");
    }

    // The probe scene was made with the engine and goes before the application that owns it.
    // engine_ is cleared first, so a line logged while the application shuts down is stamped 0.000
    // instead of reading a clock that is going away.
    void tearDown() {
        probes_.reset();
        engine_ = nullptr;
        app_.reset();
    }

    std::string stamp() const { return fmt::format("{:.3f}", engine_ ? engine_->time().realTime() : 0.0); }

    void fail(const std::string& message) { failAt(current_->line, current_->source, message); }
    void failAt(int line, const std::string& source, const std::string& message) {
        ++failures_;
        std::string trimmed = source;
        while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.erase(0, 1);
        out_ << fmt::format("FAIL {}:{}: {}: {}\n", label_, line, trimmed, message);
    }
    // Each expectation checked counts here, held or not. A command that cannot be carried out
    // calls fail() directly and raises only failures_, so a run may report more failures than
    // expectations.
    void expectation(bool held, const std::string& message) {
        ++expectations_;
        if (!held) fail(message);
    }

    // ---------------------------------------------------------------------
    // Commands

    void perform(const ScenarioCommand& c) {
        // Arguments are taken by position and numbers converted without a check here, so the
        // reading of the script must already have ensured that they are present and well formed.
        // Verbs not handled in this chain go to expect().
        const std::string& v = c.verb;
        const auto& a = c.args;
        if (v == "frametime") {
            const double t = std::stod(a[0]);
            // With a frame time of 0 the clock would stand still and `wait` would never end.
            if (t <= 0 || t > 1) return fail("the frame time must be above 0 and at most 1 second");
            frameTime_ = t;
        } else if (v == "scenes") {
            // The path is taken from the script's own folder, so a script works whatever the
            // current directory is.
            addScenes(script_.parent_path() / a[0]);
        } else if (v == "start") {
            ensureScenes();
            app_->start();
            // Set even when the scene could not be loaded: from here on `set` changes live objects
            // and is no longer kept for later.
            loaded_ = true;
            if (engine_->scenes().activeSceneName() != Application::kFirstScene)
                fail(fmt::format("the first scene '{}' could not be loaded", Application::kFirstScene));
        } else if (v == "load") {
            ensureScenes();
            engine_->scenes().load(a[0]);
            loaded_ = true;
            if (engine_->scenes().activeSceneName() != a[0]) fail(fmt::format("scene '{}' could not be loaded", a[0]));
        } else if (v == "utc") {
            std::tm tm{};
            std::istringstream in(a[0]);
            in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
            if (in.fail()) return fail("the time is written 2026-12-24T18:30:00Z");
            // timegm reads the fields as UTC; mktime would apply the machine's time zone and make
            // runs differ between machines.
            engine_->time().setUtcNow(std::chrono::system_clock::from_time_t(::timegm(&tm)));
        } else if (v == "wait") {
            const double seconds = std::stod(a[0]);
            // The end is reckoned on the same clock that stamp() prints. Whole frames are run, so
            // the wait ends on the edge of a frame.
            const double until = engine_->time().realTime() + seconds;
            while (!Time::reached(engine_->time().realTime(), until)) frame();
        } else if (v == "frames") {
            const long n = std::stol(a[0]);
            for (long i = 0; i < n; ++i) frame();
        } else if (v == "inspector") {
            inspector(a[0]);
        } else if (v == "timescale") {
            engine_->time().setTimeScale(std::stod(a[0]));
        } else if (v == "focus") {
            // As the window does (and a phone, whose app out of focus is in
            // the background): the game stands still while the focus is away;
            // the focus hook runs first on the way out and last on the way back.
            const bool focused = a[0] == "on";
            if (!focused) engine_->setFocus(false);
            engine_->setBackgrounded(kFocusReason, !focused);
            if (focused) engine_->setFocus(true);
        } else if (v == "control") {
            // Held as the player's keys would hold it, until set again.
            ControlInput& in = ControlInput::of(*engine_);
            const auto value = static_cast<float>(std::stod(a[1]));
            if (a[0] == "steer") in.steer = value;
            else if (a[0] == "throttle") in.throttle = value;
            else if (a[0] == "brake") in.brake = value;
            else if (a[0] == "lift") in.lift = value;
            else return fail("control takes steer, throttle, brake or lift");
        } else if (v == "lowmemory") {
            Device::of(*engine_).raiseLowMemory();
        } else if (v == "mark") {
            // Nothing is removed from the lists; the marks are only the indices where counting
            // begins. With 12 lines written so far, later log expectations start at index 12, and
            // a further `mark` replaces this one.
            logMark_ = lines_.size();
            eventMark_ = events_.size();
            adRequestMark_ = adRequests_.size();
        } else if (v == "prefs set") {
            prefsSet(a[0], c.value);
        } else if (v == "mode") {
            if (std::string why = app_->chooseMode(a[0]); !why.empty()) fail(why);
        } else if (v == "service") {
            service(a[0], c.value);
        } else if (v == "set") {
            set(c);
        } else if (v == "press") {
            press(a[0]);
        } else if (v == "move") {
            move(a[0], c.value);
        } else if (v == "call") {
            call(a[0], a[1], c.value);
        } else if (v == "enter" || v == "stay") {
            trigger(a[0], a[1], v == "enter");
        } else {
            expect(c);
        }
    }

    void addScenes(const std::filesystem::path& where) {
        // Set before the attempt, so that when files are refused, a later `start` or `load` does
        // not bring in the default scenes on top.
        scenesAdded_ = true;
        if (!app_->addScenes(where)) fail("some scene files were refused (see the error lines)");
    }

    // Adds the application's default scenes, unless a `scenes` command has named others. Only the
    // first call does anything, so `start` and `load` can both make it.
    void ensureScenes() {
        if (scenesAdded_) return;
        scenesAdded_ = true;
        app_->addScenes();
    }

    void prefsSet(const std::string& key, const std::string& json) {
        const auto j = Json::parse(json);
        SettingsStore& store = SettingsStore::of(*engine_);
        // The number is read as 64 bits and checked before it is narrowed, so 3000000000 is
        // refused instead of being stored as another number. Fractions, booleans and null end in
        // the failure below.
        if (j.is_number_integer() && j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX)
            store.setInt(key, static_cast<std::int32_t>(j.get<std::int64_t>()));
        else if (j.is_string())
            store.setString(key, j.get<std::string>());
        else
            fail("a setting is a 32-bit integer or a \"text\"");
    }

    void service(const std::string& name, const std::string& json) {
        ServiceSettings& settings = ServiceSettings::of(*engine_);
        // The declared type decides how the JSON is read. For a name without a type the value
        // stays empty, and settings.set() is left to answer for the name.
        const FieldType* type = settings.type(name);
        Value value;
        if (type) {
            std::string why;
            auto v = JsonValueReader::read(Json::parse(json), type->kind, *type, why);
            if (!v) return fail(why);
            value = *v;
        }
        if (std::string why = settings.set(name, value); !why.empty()) fail(why);
    }

    // Splits "Component.field" (the component may carry "#N").
    static bool splitMember(const std::string& s, std::string& component, std::string& member) {
        // The split is at the first dot: "Mover.speed" gives "Mover" and "speed", while ".speed"
        // and "Mover." are refused with both outputs untouched.
        const auto dot = s.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
        component = s.substr(0, dot);
        member = s.substr(dot + 1);
        return true;
    }

    TargetResult target(const std::string& t) { return TargetResolver::resolve(*engine_, t); }

    // A field's value from a script's JSON: references are written as a target
    // in a text ("Canvas/Panel", "@GameManager"), or null.
    std::optional<Value> fieldValue(const FieldInfo& field, const Json& j, std::string& why,
                                    const std::function<TargetResult(const std::string&)>& find) {
        // Turns one JSON reference into a value. Null becomes a value holding an empty reference,
        // not an empty value, so a field can be cleared or compared with null. `find` decides
        // where a target is sought: everywhere for live commands, in one scene for kept overrides.
        auto ref = [&](const Json& r) -> std::optional<Value> {
            if (r.is_null()) return Value(Ref<Object>());
            if (!r.is_string()) {
                why = "a reference is written as a \"target\" or null";
                return std::nullopt;
            }
            TargetResult t = find(r.get<std::string>());
            if (!t.object) {
                why = t.error;
                return std::nullopt;
            }
            return Value(Ref<Object>(t.object));
        };
        // References are handled here because the JSON reader below is given no way to look up a
        // target.
        if (field.type.kind == Value::Kind::Object) return ref(j);
        if (field.type.kind == Value::Kind::List && field.type.element == Value::Kind::Object) {
            if (!j.is_array()) {
                why = "expected a list of \"targets\"";
                return std::nullopt;
            }
            Value::List list;
            for (const Json& e : j) {
                auto v = ref(e);
                // One target that is not found refuses the whole list, so a field is never set to
                // a shortened one; `why` already holds the reason.
                if (!v) return std::nullopt;
                list.push_back(*v);
            }
            return Value(std::move(list));
        }
        return JsonValueReader::read(j, field.type.kind, field.type, why);
    }

    void set(const ScenarioCommand& c) {
        std::string comp, member;
        if (!splitMember(c.args[1], comp, member)) return fail("write the field as Component.field");
        if (!loaded_) {
            // Before any scene is loaded: a change to the scene's own value.
            overrides_.push_back({c.line, c.source, c.args[0], comp, member, c.value});
            return;
        }
        TargetResult t = target(c.args[0]);
        if (!t.object) return fail(t.error);
        std::string why;
        if (!setField(*t.object, comp, member, c.value, why,
                      [this](const std::string& s) { return target(s); }))
            fail(why);
    }

    // Sets one field of one component for both live and kept `set` commands, which differ in
    // `find` alone. False means that `why` says what was wrong.
    bool setField(SceneObject& object, const std::string& comp, const std::string& member, const std::string& json,
                  std::string& why, const std::function<TargetResult(const std::string&)>& find) {
        Component* component = TargetResolver::component(object, comp, why);
        if (!component) return false;
        const FieldInfo* field = component->type()->field(member);
        // The switch is used only when the type declares no field called "enabled"; a declared one
        // takes precedence.
        if (!field && member == "enabled") {
            const Json j = Json::parse(json);
            if (!j.is_boolean()) {
                why = "'enabled' is true or false";
                return false;
            }
            component->setEnabled(j.get<bool>());
            return true;
        }
        if (!field) {
            why = fmt::format("{} has no field '{}'", component->typeName(), member);
            return false;
        }
        auto value = fieldValue(*field, Json::parse(json), why, find);
        if (!value) return false;
        if (std::string problem = field->set(*component, *value); !problem.empty()) {
            why = "expected " + problem;
            return false;
        }
        return true;
    }

    // Runs for each scene that is built, not just the first match, so a scene built again gets its
    // values again. The overrides go in script order, so of two for the same field the later one
    // stands.
    void applyOverrides(Scene& scene) {
        for (Override& o : overrides_) {
            TargetResult t = TargetResolver::resolveIn(scene, o.target);
            if (!t.object) continue;  // another scene's object
            std::string why;
            if (setField(*t.object, o.component, o.field, o.json, why,
                         [&scene](const std::string& s) { return TargetResolver::resolveIn(scene, s); }))
                o.applied = true;
            else
                failAt(o.line, o.source, why);
        }
    }

    // A control that cannot be pressed now gives a note, not a failure, since a person could also
    // tap in vain; the script proves the effect with its expectations. Only a missing target or
    // Button fails.
    void press(const std::string& where) {
        TargetResult t = target(where);
        if (!t.object) return fail(t.error);
        Button* b = t.object->getComponent<Button>();
        if (!b) return fail(fmt::format("'{}' has no Button", t.object->path()));
        // As a person: only the control on top can be pressed.
        if (b->isActiveAndEnabled() && b->interactable)
            if (const std::string why = PressReach::blocked(*engine_, *t.object); !why.empty()) {
                out_ << stamp() << " note " << where << " cannot be pressed now (" << why << ")\n";
                return;
            }
        if (!b->click())
            out_ << stamp() << " note " << where << " cannot be pressed now ("
                 << (!b->isActiveAndEnabled() ? "not active" : "not interactable") << ")\n";
    }

    void move(const std::string& where, const std::string& json) {
        TargetResult t = target(where);
        if (!t.object) return fail(t.error);
        std::string why;
        auto v = JsonValueReader::read(Json::parse(json), Value::Kind::Vector3, FieldType::of(Value::Kind::Vector3), why);
        if (!v) return fail(why);
        t.object->transform().setPosition(*v->asVector3());
    }

    void call(const std::string& where, const std::string& member, const std::string& json) {
        std::string comp, op;
        if (!splitMember(member, comp, op)) return fail("write the operation as Component.Operation");
        TargetResult t = target(where);
        if (!t.object) return fail(t.error);
        std::string why;
        Component* component = TargetResolver::component(*t.object, comp, why);
        if (!component) return fail(why);
        const OperationInfo* info = component->type()->operation(op);
        if (!info) return fail(fmt::format("{} has no operation '{}'", component->typeName(), op));
        Value arg;
        // Empty text means that the command gave no argument; `arg` then stays none for the check
        // below.
        if (!json.empty()) {
            auto v = JsonValueReader::readArgument(Json::parse(json), why);
            if (!v) return fail(why);
            arg = *v;
        }
        // Called by hand there is no control value to stand in for a missing number.
        if (arg.isNone() && info->argument != Value::Kind::None)
            return fail(fmt::format("{}.{} takes {}", component->typeName(), op, Value::kindName(info->argument)));
        if (std::string problem = Binding::argumentProblem(component->typeName(), *info, arg); !problem.empty())
            return fail(problem);
        // Reached only after all the checks, so a refused call leaves the game as it was.
        engine_->guarded(*component, op, [&] { info->invoke(*component, arg); });
    }

    void trigger(const std::string& where, const std::string& tag, bool enter) {
        TargetResult t = target(where);
        if (!t.object) return fail(t.error);
        Collider* volume = nullptr;
        for (Collider* c : t.object->getComponents<Collider>())
            if (c->isTrigger) {
                volume = c;
                break;
            }
        if (!volume) return fail(fmt::format("'{}' has no trigger volume", t.object->path()));
        Collider& probe = probeFor(tag);
        // The contact is injected, so the probe is never moved into the volume and no physics step
        // has to find it.
        if (enter)
            PhysicsWorld::of(*engine_).injectEnter(*volume, probe);
        else
            PhysicsWorld::of(*engine_).injectStay(*volume, probe);
    }

    // A collider carrying `tag`, outside every scene the game sees.
    Collider& probeFor(const std::string& tag) {
        // One probe is kept for each tag, so an `enter` and the `stay` after it come from the same
        // collider. If that collider is gone, its reference is empty and a new probe takes the
        // entry.
        auto it = probes_by_tag_.find(tag);
        if (it != probes_by_tag_.end())
            if (Collider* c = it->second.get()) return *c;
        SceneObject& o = probes_->createObject("Probe " + tag);
        o.setTag(tag);
        Collider& c = o.addComponent<SphereCollider>();
        probes_by_tag_[tag] = &c;
        return c;
    }

    // ---------------------------------------------------------------------
    // Expectations

    std::size_t countLines(const std::string& text, bool contains) const {
        // Compares the bare text of the line, without the time stamp or the channel that the
        // transcript puts before it.
        std::size_t n = 0;
        for (std::size_t i = logMark_; i < lines_.size(); ++i)
            if (contains ? lines_[i].text.find(text) != std::string::npos : lines_[i].text == text) ++n;
        return n;
    }
    std::size_t countEvents(const std::string& name) const {
        std::size_t n = 0;
        for (std::size_t i = eventMark_; i < events_.size(); ++i)
            if (events_[i] == name) ++n;
        return n;
    }

    // Ad loads since the mark of `format` ("any": every format) that asked for
    // personalised ads, or for non-personalised ones.
    std::size_t countAdRequests(const std::string& format, const std::string& kind) const {
        // Any other word counts as non-personalised.
        const bool personalised = kind == "personalised";
        std::size_t n = 0;
        for (std::size_t i = adRequestMark_; i < adRequests_.size(); ++i)
            if ((format == "any" || adRequests_[i].format == format) && adRequests_[i].personalised == personalised) ++n;
        return n;
    }

    // One frame; with the inspector open, read as the window's panel reads it each frame.
    void frame() {
        engine_->runFrame(frameTime_);
        if (AdInspector& inspector = AdInspector::of(*engine_); inspector.open()) (void)inspector.lines();
    }

    void inspector(const std::string& what) {
        AdInspector& inspector = AdInspector::of(*engine_);
        if (what == "open" || what == "close") {
            inspector.setOpen(what == "open");
        } else if (what == "print") {
            for (const std::string& line : inspector.lines()) out_ << stamp() << " inspector " << line << "\n";
        } else {
            fail("inspector takes open, close or print");
        }
    }

    // Every way out makes exactly one expectation, so a mistake in the command counts as one that
    // did not hold. The values are compared as text: 3 requests match "3" but not "03".
    void expectInspector(const std::string& format, const std::string& attribute, const std::string& wanted) {
        if (format == "remote") {
            // `expect inspector remote KEY ORIGIN`: where the value in force came from.
            for (const AdInspector::RemoteEntry& r : AdInspector::of(*engine_).remoteValues())
                if (r.key == attribute)
                    return expectation(r.origin == wanted, fmt::format("{} came from the {}", r.key, r.origin));
            return expectation(false, fmt::format("no remote value '{}' is in force", attribute));
        }
        const int index = AdInspector::formatIndex(format);
        if (index < 0)
            return expectation(false, fmt::format("'{}' is no format of the inspector (banner, bigBanner, interstitial, "
                                                  "appOpen, rewarded, rewardedInterstitial, crossPromotion)",
                                                  format));
        const AdInspector::Format f = AdInspector::of(*engine_).formats()[static_cast<std::size_t>(index)];
        std::string actual;
        if (attribute == "state") actual = AdInspector::stateName(f.state);
        else if (attribute == "tier") actual = f.tier;
        else if (attribute == "unit") actual = f.unitId;
        else if (attribute == "requests") actual = std::to_string(f.requests);
        else if (attribute == "fills") actual = std::to_string(f.fills);
        else if (attribute == "shows") actual = std::to_string(f.shows);
        else if (attribute == "failures") actual = std::to_string(f.failuresInARow);
        else
            return expectation(false, "the inspector shows state, tier, unit, requests, fills, shows or failures");
        expectation(actual == wanted, fmt::format("the {} of {} is '{}'", attribute, format, actual));
    }

    void expect(const ScenarioCommand& c) {
        const std::string& v = c.verb;
        const auto& a = c.args;
        if (v == "expect inspector") {
            expectInspector(a[0], a[1], a[2]);
        } else if (v == "expect active" || v == "expect inactive") {
            TargetResult t = target(a[0]);
            // A target that is not found fails both forms: `expect inactive` asks for an object
            // that exists and is switched off.
            if (!t.object) return expectation(false, t.error);
            const bool wanted = v == "expect active";
            // The message runs only when the state differs from the wanted one, so it names the
            // opposite.
            expectation(t.object->activeInHierarchy() == wanted,
                        fmt::format("'{}' is {}", t.object->path(), wanted ? "inactive" : "active"));
        } else if (v == "expect field") {
            expectField(a[0], a[1], c.value);
        } else if (v == "expect log") {
            expectation(countLines(a[0], false) > 0, "no such line was written");
        } else if (v == "expect log-contains") {
            expectation(countLines(a[0], true) > 0, "no line contains it");
        } else if (v == "expect no-log") {
            // Looks for whole lines since the mark; a longer line that merely contains the text
            // does not count against it.
            const std::size_t n = countLines(a[0], false);
            expectation(n == 0, fmt::format("the line was written {} time{}", n, n == 1 ? "" : "s"));
        } else if (v == "expect log-count") {
            const std::size_t n = countLines(a[0], false);
            expectation(n == std::stoul(a[1]), fmt::format("the line was written {} time{}", n, n == 1 ? "" : "s"));
        } else if (v == "expect event") {
            expectation(countEvents(a[0]) > 0, "no such event was recorded");
        } else if (v == "expect no-event") {
            const std::size_t n = countEvents(a[0]);
            expectation(n == 0, fmt::format("the event was recorded {} time{}", n, n == 1 ? "" : "s"));
        } else if (v == "expect event-count") {
            const std::size_t n = countEvents(a[0]);
            expectation(n == std::stoul(a[1]), fmt::format("the event was recorded {} time{}", n, n == 1 ? "" : "s"));
        } else if (v == "expect ad-request") {
            expectation(countAdRequests(a[0], a[1]) > 0, "no such ad request was made");
        } else if (v == "expect no-ad-request") {
            const std::size_t n = countAdRequests(a[0], a[1]);
            expectation(n == 0, fmt::format("{} such ad request{} made", n, n == 1 ? " was" : "s were"));
        } else if (v == "expect ad-request-count") {
            const std::size_t n = countAdRequests(a[0], a[1]);
            expectation(n == std::stoul(a[2]), fmt::format("{} such ad request{} made", n, n == 1 ? " was" : "s were"));
        } else if (v == "expect scene") {
            const std::string now = engine_->scenes().activeSceneName();
            expectation(now == a[0], now.empty() ? "no scene is loaded" : fmt::format("the scene is '{}'", now));
        } else if (v == "expect timescale") {
            const double now = engine_->time().timeScale();
            expectation(std::fabs(now - std::stod(a[0])) < 1e-9, fmt::format("the time scale is {}", now));
        } else if (v == "expect pref") {
            expectPref(a[0], c.value);
        } else if (v == "expect no-pref") {
            expectation(!SettingsStore::of(*engine_).hasKey(a[0]), fmt::format("'{}' is set", a[0]));
        }
    }

    // Reads the expected JSON through the field's own type, as `set` does, so both commands take
    // the same notation. Each problem on the way counts as an expectation that did not hold.
    void expectField(const std::string& where, const std::string& member, const std::string& json) {
        std::string comp, name;
        if (!splitMember(member, comp, name)) return expectation(false, "write the field as Component.field");
        TargetResult t = target(where);
        if (!t.object) return expectation(false, t.error);
        std::string why;
        Component* component = TargetResolver::component(*t.object, comp, why);
        if (!component) return expectation(false, why);
        const FieldInfo* field = component->type() ? component->type()->field(name) : nullptr;
        if (!field && name == "enabled") {
            // Every component's own switch, as the scene files write it.
            const Json j = Json::parse(json);
            if (!j.is_boolean()) return expectation(false, "'enabled' is true or false");
            return expectation(component->enabled() == j.get<bool>(),
                               fmt::format("{}.enabled is {}", component->typeName(), component->enabled()));
        }
        if (!field) return expectation(false, fmt::format("{} has no field '{}'", component->typeName(), name));
        auto wanted = fieldValue(*field, Json::parse(json), why, [this](const std::string& s) { return target(s); });
        if (!wanted) return expectation(false, why);
        // Enumerations read back by name; an expected number means the same name.
        if (auto number = wanted->asInt(); number && !field->type.enumNames.empty())
            for (const auto& [enumName, n] : field->type.enumNames)
                if (n == *number) wanted = Value(enumName);
        const Value actual = field->get(*component);
        expectation(sameValue(actual, *wanted), fmt::format("{}.{} is {}", component->typeName(), name,
                                                              describeValue(actual)));
    }

    void expectPref(const std::string& key, const std::string& json) {
        const auto j = Json::parse(json);
        SettingsStore& store = SettingsStore::of(*engine_);
        if (j.is_number_integer()) {
            // Kept at 64 bits for the comparison, so an expected 4294967296 is not cut down to 0
            // and taken for a match.
            const auto wanted = j.get<std::int64_t>();
            const std::int32_t now = store.getInt(key);
            return expectation(now == wanted, store.hasKey(key) ? fmt::format("'{}' is {}", key, now)
                                                                : fmt::format("'{}' is not set (reads 0)", key));
        }
        if (j.is_string()) {
            // The fallback is a text that settings are not expected to hold, so a key without a
            // text can be told from one holding an empty text.
            const std::string now = store.getString(key, "\x01");
            return expectation(now == j.get<std::string>(),
                               now == "\x01" ? fmt::format("'{}' is not set as a text", key)
                                             : fmt::format("'{}' is {}", key, Json(now).dump()));
        }
        expectation(false, "a setting is an integer or a \"text\"");
    }

    const TypeRegistry& types_;
    const ScenarioOptions& options_;
    std::filesystem::path script_;
    std::string label_;
    std::ostringstream out_;
    std::unique_ptr<Application> app_;
    Engine* engine_ = nullptr;  // the application's, for the commands
    // Declared after app_, so it is also destroyed before it if a run ends without tearDown().
    std::unique_ptr<Scene> probes_;
    std::map<std::string, Ref<Collider>> probes_by_tag_;
    // Points into the parsed script held by execute(), so it is valid only during the loop there.
    const ScenarioCommand* current_ = nullptr;
    double frameTime_ = 1.0 / 60.0;
    bool scenesAdded_ = false;
    bool loaded_ = false;
    std::vector<LogLine> lines_;
    std::vector<std::string> events_;
    struct AdRequestSeen {
        std::string format;  // as the service settings name it
        bool personalised;
    };
    std::vector<AdRequestSeen> adRequests_;
    std::size_t logMark_ = 0;
    std::size_t eventMark_ = 0;
    std::size_t adRequestMark_ = 0;
    std::vector<Override> overrides_;
    int expectations_ = 0;
    int failures_ = 0;
};

}  // namespace

// Each call makes a new Run with its own application, so no counters, marks or kept overrides pass
// from one script to the next.
ScenarioResult ScenarioRunner::run(const std::filesystem::path& script, const std::string& label) const {
    Run run(types_, options_, script, label);
    return run.execute();
}

}  // namespace yt
