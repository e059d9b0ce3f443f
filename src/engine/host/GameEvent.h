// What a game, or a story, asks of the host application or tells it.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Value.h"

namespace zorbel::engine {

/// A request bubbles up the display tree to the host, whose listener answers it before the dispatch returns.
class HostRequest : public platform::Event {
public:
    // Tells what is being asked. The event type only tells a game's request from a story's, so a
    // listener has to branch on this string.
    [[nodiscard]] const std::string& getAction() const { return _action; }
    // The argument of the action. It is handed out as a const reference, which stays valid only as
    // long as the event does.
    [[nodiscard]] const platform::Value& getRequest() const { return _request; }
    /// False when nobody has answered.
    [[nodiscard]] const platform::Value& getResponse() const { return _response; }
    // Overwrites an earlier answer, so when several listeners along the bubbling path respond, the
    // asker sees the last response.
    void setResponse(platform::Value response) { _response = std::move(response); }

    // Empties the event. Afterwards the response is null and no longer the initial false, so an
    // asker has to read it before this call.
    void destroy() {
        _action.clear();
        _request = _response = nullptr;
    }

protected:
    // Protected, so a request is made through a derived class, which supplies the event type.
    // Bubbling is switched on here for both kinds: a listener on an ancestor of the dispatching
    // display object hears the request too.
    HostRequest(std::string_view type, std::string_view action, platform::Value request)
        : Event(type, {.bubbles = true}), _action(action), _request(std::move(request)) {}

private:
    std::string _action;
    // Starts as false and not null. An asker therefore can't tell a host that answered false from
    // a host that didn't answer: both read as false.
    platform::Value _response = false;
    platform::Value _request;
};

// A request made by a game. All its actions travel under the one type `GAME_EVENT`, so a host
// needs a single listener for them. For example, `GameEvent(GET_CHILD_ID)` has the type
// "__OxelSDK__gameEvent" and the action "__OxelSDK__gameEvent__getChildID".
class GameEvent : public platform::EventOf<GameEvent, HostRequest> {
public:
    static constexpr std::string_view GAME_EVENT = "__OxelSDK__gameEvent";

    // The action strings are what the two sides have in common. If one is changed here, a listener
    // that compares with the old text no longer matches, and the asker gets the initial false.
    static constexpr std::string_view GAME_INITIALIZED = "__OxelSDK__gameEvent__gameInitialized";
    static constexpr std::string_view START_TRACK_VISITED_LEVEL = "__OxelSDK__gameEvent__startTrackVisitedLevel";
    static constexpr std::string_view END_TRACK_VISITED_LEVEL = "__OxelSDK__gameEvent__endTrackVisitedLevel";
    static constexpr std::string_view GET_SESSION_COUNT = "__OxelSDK__gameEvent__getSessionCount";
    static constexpr std::string_view GET_CURRENT_SESSION = "__OxelSDK__gameEvent__getCurrentSession";
    static constexpr std::string_view SET_CURRENT_SESSION = "__OxelSDK__gameEvent__setCurrentSession";
    static constexpr std::string_view GET_LEVEL_SUCCESS = "__OxelSDK__gameEvent__getLevelSuccess";
    static constexpr std::string_view SET_LEVEL_SUCCESS = "__OxelSDK__gameEvent__setLevelSuccess";
    static constexpr std::string_view GET_GAME_DATA = "__OxelSDK__gameEvent__getGameData";
    static constexpr std::string_view SET_GAME_DATA = "__OxelSDK__gameEvent__setGameData";
    static constexpr std::string_view SHOW_PRINT_BUTTON = "__OxelSDK__gameEvent__showPrintButton";
    static constexpr std::string_view SHOW_SAVE_BUTTON = "__OxelSDK__gameEvent__showSaveButton";
    static constexpr std::string_view PRINT_CREATION = "__OxelSDK__gameEvent__printCreation";
    static constexpr std::string_view SAVE_CREATION = "__OxelSDK__gameEvent__saveCreation";
    static constexpr std::string_view GET_CHILD_ID = "__OxelSDK__gameEvent__getChildID";
    static constexpr std::string_view GET_PARENT_INFO = "__OxelSDK__gameEvent__getParentInfo";

    // The request may be left out for actions that need no argument; it is then a
    // default-constructed `Value`.
    explicit GameEvent(std::string_view action, platform::Value request = {})
        : EventOf(GAME_EVENT, action, std::move(request)) {}
};

// The counterpart of `GameEvent` for stories. It shares the request and response handling but has
// its own type, so a listener for `GAME_EVENT` doesn't receive it.
class StoryEvent : public platform::EventOf<StoryEvent, HostRequest> {
public:
    static constexpr std::string_view STORY_EVENT = "__OxelSDK__storyEvent";

    static constexpr std::string_view STORY_BIT_INITIALIZED = "__OxelSDK__storyEvent__bitInitialized";
    static constexpr std::string_view STORY_BIT_FINISHED = "__OxelSDK__storyEvent__bitFinished";
    static constexpr std::string_view STORY_FINISHED = "__OxelSDK__storyEvent__storyFinished";
    // The string can't be derived from the constant's name: here it ends in "storyProgress",
    // without a "get". Use the constants instead of composing the text.
    static constexpr std::string_view GET_STORY_PROGRESS = "__OxelSDK__storyEvent__storyProgress";
    static constexpr std::string_view GET_BIT_PROGRESS = "__OxelSDK__storyEvent__bitProgress";
    // Has the same name as the constant in `GameEvent` but another string, so the two can't be
    // exchanged in a comparison.
    static constexpr std::string_view GET_CHILD_ID = "__OxelSDK__storyEvent__getChildID";

    explicit StoryEvent(std::string_view action, platform::Value request = {})
        : EventOf(STORY_EVENT, action, std::move(request)) {}
};

/// The actions that games and stories share, and the kinds of cursor that they can ask for.
namespace GlobalEventConsts {

// These actions have no event class of their own. They are passed as the action of a `GameEvent`
// or a `StoryEvent`, whose type stays what it is: `GameEvent(ACTION_LOG_INFO, text)` is still
// dispatched as `GAME_EVENT`.
inline constexpr std::string_view ACTION_REGISTER_FONT = "__OxelSDK__globalEventConsts__registerFont";
inline constexpr std::string_view ACTION_SET_CURSOR = "__OxelSDK__globalEventConsts__setCursor";
inline constexpr std::string_view ACTION_ATTACH_TO_CURSOR = "__OxelSDK__globalEventConsts__attachToCursor";
inline constexpr std::string_view ACTION_SET_CUSTOM_CURSOR = "__OxelSDK__globalEventConsts__setCustomCursor";
inline constexpr std::string_view ACTION_RESET_CURSOR = "__OxelSDK__globalEventConsts__resetCursor";
inline constexpr std::string_view ACTION_LOG_INFO = "__OxelSDK__globalEventConsts__logInfo";
inline constexpr std::string_view ACTION_LOG_DEBUG = "__OxelSDK__globalEventConsts__logDebug";
inline constexpr std::string_view ACTION_REPORT_ERROR = "__OxelSDK__globalEventConsts__reportError";
inline constexpr std::string_view ACTION_REPORT_FATAL_ERROR = "__OxelSDK__globalEventConsts__reportFatalError";
inline constexpr std::string_view ACTION_GET_IS_IN_APPLICATION = "__OxelSDK__globalEventConsts__getIsInApplication";
inline constexpr std::string_view ACTION_GAME_RECEIVED_STAGE = "__OxelSDK__globalEventConsts__gameReceivedStage";
inline constexpr std::string_view ACTION_GET_RESIZE_PARAMETERS = "__OxelSDK__globalEventConsts__getResizeParameters";
inline constexpr std::string_view ACTION_GET_LANGAUGE = "__OxelSDK__globalEventConsts__getLanguage";
// From here on the strings name kinds of cursor and not actions, so they belong in the request of
// an event, not in its action.
inline constexpr std::string_view REQUEST_CURSOR_DEFAULT = "__OxelSDK__globalEventConsts__cursorDefault";
inline constexpr std::string_view REQUEST_CURSOR_POINTING = "__OxelSDK__globalEventConsts__cursorPointing";
inline constexpr std::string_view REQUEST_CURSOR_DRAGGABLE = "__OxelSDK__globalEventConsts__cursorDraggable";
inline constexpr std::string_view REQUEST_CURSOR_DRAGGING = "__OxelSDK__globalEventConsts__cursorDragging";
inline constexpr std::string_view REQUEST_CURSOR_WAITING = "__OxelSDK__globalEventConsts__cursorWaiting";

} // namespace GlobalEventConsts

/// Dispatches a `GameEvent` on the game object and gives the host's response; false when there is no host.
platform::Value askHost(platform::EventDispatcher& game, std::string_view action, platform::Value request = {});

} // namespace zorbel::engine
