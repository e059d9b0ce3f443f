// The action language: for each element, how its attributes become an action.

#include "actions/clip/ClipActions.h"
#include "actions/group/GroupActions.h"
#include "actions/group/GroupConditions.h"
#include "actions/group/StartActions.h"
#include "actions/motion/BezierMoveAction.h"
#include "actions/motion/MoveAction.h"
#include "actions/motion/TweenAction.h"
#include "actions/parser/ActionDescription.h"
#include "actions/parser/ActionXMLParser.h"
#include "actions/sound/SoundActions.h"
#include "actions/timer/TimerActions.h"
#include "foundation/helpers/StringHelpers.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace zorbel::actions {

using namespace platform;

namespace {

// Marks an "endFrame" that names an event instead of a frame: "ev:done" ends on the event "done".
constexpr std::string_view END_EVENT_PREFIX = "ev:";

Milliseconds toMilliseconds(double number) {
    return Milliseconds(toInt(number));
}

/// Lets an action that has no target yet look for it when it starts.
Ref<IAction> withLookup(const Ref<TargetedAction>& action, const ActionDescription& description,
                        const ActionXMLParser& parser, bool always = false) {
    // The flag travels only inside this object, so it has no effect on an action whose target was
    // found during parsing.
    if (!action->target() && !description.isInitObject()) {
        action->setParseOnStartObject({description.element(), parser.baseMC(), always});
    }
    return action;
}

/// The actions that a list of ids names, less those that do not exist yet.
std::vector<Ref<IAction>> findActions(std::string_view ids, const ActionXMLParser& parser) {
    // The order of the ids is kept. With a and c finished but b not, the ids a, b and c give the
    // actions a and c, and no error tells of b.
    std::vector<Ref<IAction>> actions;
    for (const auto& id : foundation::StringHelpers::getRealWords(ids)) {
        if (auto action = parser.findAction(id)) {
            actions.push_back(std::move(action));
        }
    }
    return actions;
}

// The attribute says which condition is wanted, and "target" is read to suit it: as the id of an
// action, or as a number of milliseconds, so that "500" makes an interval of 500 ms. A kind that
// matches nothing gives null, which the callers pass on to the group as it is.
Ref<IGroupCondition> makeCondition(const Xml& parameter, std::string_view attribute, ActionXMLParser& parser) {
    const auto& kind = parameter.attribute(attribute);
    const auto& target = parameter.attribute("target");
    Ref<IGroupCondition> condition;
    if (kind == ActionCompleteGroupCondition::ID) {
        const auto watched = parser.findAction(target);
        // Only finished actions can be found, so a group cannot wait for itself or for an action
        // further down the document. Failing here reports the bad id while the element is still
        // known.
        if (!watched) {
            throw Error("The condition's target [" + target + "] names no earlier action!");
        }
        condition = create<ActionCompleteGroupCondition>(watched);
    } else if (kind == IntervalGroupCondition::ID) {
        // The instantaneous kind is accepted for "advanceOn" alone; under "completeOn" it falls
        // through and gives null.
        condition = create<IntervalGroupCondition>(Milliseconds(toInt(target)));
    } else if (kind == InstantaneousGroupCondition::ID && attribute == "advanceOn") {
        condition = create<InstantaneousGroupCondition>();
    }
    // The parser's destroy then covers the condition too. A null condition may be passed, since
    // addDestroyable ignores it.
    parser.addDestroyable(condition);
    return condition;
}

// Builds what both kinds of group share: the items and the condition for completing. An init
// object names actions that exist already, while an element holds its items as nested elements,
// which are parsed here and so enter the parser's list before the group does.
template <class Group>
Ref<Group> makeGroup(const ActionDescription& description, ActionXMLParser& parser) {
    auto group = create<Group>(description.id(), description.loops());
    if (description.isInitObject()) {
        group->addItems(findActions(description.text("items"), parser));
    } else if (const auto items = description.element().child("items")) {
        group->addItems(parser.processChildren(items));
    } else {
        throw Error("A group must have an <items> element!");
    }
    // Made after the items, so that the condition's target may be one of the group's own items;
    // the other way round, findAction would not know them yet.
    group->setCompleteOn(makeCondition(description.element().child("completeParameter"), "completeOn", parser));
    return group;
}

// Collects the runs of characters listed in TOKEN and treats everything else, such as commas,
// spaces, brackets and underscores, as a separator. The signs in the list keep values like "-0.5"
// and "+=10" whole; "[x, alpha]" gives "x" and "alpha".
std::vector<std::string> tweenTokens(std::string_view text) {
    constexpr std::string_view TOKEN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-=.+*";
    std::vector<std::string> tokens;
    for (auto begin = text.find_first_of(TOKEN); begin != std::string_view::npos;) {
        // For a token that reaches the end of the text this is npos: substr then takes the rest,
        // and the next search from npos finds nothing, which ends the loop.
        const auto end = text.find_first_not_of(TOKEN, begin);
        tokens.emplace_back(text.substr(begin, end - begin));
        begin = text.find_first_of(TOKEN, end);
    }
    return tokens;
}

} // namespace

// The table is static, so the pointer handed out stays valid. A new element of the language needs
// its class listed here; a name that is missing goes on to the custom parsers. Names must match
// exactly, including their case.
const ElementParser* ElementParser::findDefault(std::string_view elementName) {
    static constexpr std::array PARSERS{
        of<MCPlayAction>(),   of<MCStopAction>(),      of<SoundPlayAction>(),  of<SoundSyncQueueAction>(),
        of<StartNewAction>(), of<ParallelAction>(),    of<SequenceAction>(),   of<MoveAction>(),
        of<WaitAction>(),     of<StartRandomAction>(), of<BezierMoveAction>(), of<TweenAction>(),
    };
    const auto* const found = std::ranges::find(PARSERS, elementName, &ElementParser::name);
    return found == PARSERS.end() ? nullptr : found;
}

Ref<IAction> MCPlayAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    const auto clip = refCast<MovieClip>(description.target(parser));
    const auto& end = description.text("endFrame");
    const bool endsOnEvent = end.starts_with(END_EVENT_PREFIX);
    const auto action = create<MCPlayAction>(description.id(), clip, endsOnEvent ? FrameValue() : FrameValue(end),
                                             description.loops(), description.text("startFrame"));
    // The event was withheld from the constructor, which got an empty FrameValue in its place, so
    // it has to be set here. An "endBeforeFrame" is read only when "endFrame" is empty and the
    // clip is known by now.
    if (endsOnEvent) {
        action->setEndEvent(end.substr(END_EVENT_PREFIX.size()));
    } else if (end.empty() && clip) {
        action->endBefore(description.text("endBeforeFrame"));
    }
    return withLookup(action, description, parser, description.text("parseOnStart") == "always");
}

Ref<IAction> MCStopAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    auto children = split(description.text("children"), ";");
    // Drops the empty pieces left by doubled or trailing separators, so "a;;b;" names the two
    // children a and b.
    std::erase(children, "");
    const auto action = create<MCStopAction>(description.id(), refCast<MovieClip>(description.target(parser)),
                                             description.text("stopFrame"), std::move(children));
    return withLookup(action, description, parser, description.text("parseOnStart") == "always");
}

Ref<IAction> MoveAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // A missing start coordinate becomes NaN, so that it can be told from a start at 0. The
    // destinations are passed on as text, without being converted here.
    const MoveCoordinates coordinates{description.number("beginX", NOT_A_NUMBER),
                                      description.number("beginY", NOT_A_NUMBER), description.text("destinationX"),
                                      description.text("destinationY")};
    const auto action = create<MoveAction>(description.id(), description.target(parser), coordinates,
                                           toMilliseconds(description.number("duration", 0)), description.loops());
    action->setEasing(description.easing(parser));
    return withLookup(action, description, parser);
}

Ref<IAction> BezierMoveAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    std::vector<Point> points;
    for (const auto& point : description.element().children("point")) {
        points.push_back({parseFloat(point.attribute("x")), parseFloat(point.attribute("y"))});
        // The length is computed from both coordinates, so one test catches a NaN in either. The
        // error leaves before an action is made, and a single bad point therefore rejects the
        // whole element.
        if (std::isnan(points.back().length())) {
            throw Error("A point must have a number for its x and its y!");
        }
    }
    const BezierOptions options{.duration = toMilliseconds(description.number("duration", 0)),
                                .ignoreMCStartPoint = description.flag("ignoreMCStartPoint"),
                                .throughPoints = description.flag("throughPoints"),
                                .orientToPath = description.flag("orientToPath"),
                                .loops = description.loops()};
    const auto action = create<BezierMoveAction>(description.id(), description.target(parser), points, options);
    action->setEasing(description.easing(parser));
    return withLookup(action, description, parser, description.text("alwaysParseOnStart") == "always");
}

// Pairs the three attributes by position. With the property "x,y", the start "5" and the end
// "10,20", the result is x from "5" to "10" and y from an empty start to "20". Names and ends must
// agree in number; when both are missing, the list is empty and nothing is thrown.
std::vector<TweenProperty> TweenAction::readProperties(const Xml& element) {
    const auto names = tweenTokens(element.attribute("property"));
    const auto ends = tweenTokens(element.attribute("end"));
    if (names.size() != ends.size()) {
        const auto id = ActionDescription(element).id();
        throw Error("Invalit parameters in count in xml id=" + (id.empty() ? "null" : id));
    }
    auto starts = tweenTokens(element.attribute("start"));
    // Starts are optional: missing ones are filled up with empty strings and surplus ones are cut
    // off, which keeps the indexing below in range.
    starts.resize(names.size());
    std::vector<TweenProperty> properties;
    for (std::size_t index = 0; index < names.size(); ++index) {
        properties.push_back({names[index], starts[index], ends[index]});
    }
    return properties;
}

Ref<IAction> TweenAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // A mismatch found by readProperties throws while the arguments are being built, so no
    // half-made action is left behind.
    const auto action = create<TweenAction>(description.id(), description.target(parser),
                                            Milliseconds(toInt(description.text("duration"))), description.loops(),
                                            description.easing(parser), readProperties(description.element()));
    return withLookup(action, description, parser);
}

Ref<IAction> WaitAction::parseFromXML(const ActionDescription& description, ActionXMLParser& /*parser*/) {
    // The delay is passed in every case, so DEFAULT_DELAY serves only callers that construct the
    // action without one.
    return create<WaitAction>(description.id(), toMilliseconds(parseInt(description.text("delay"))));
}

Ref<IAction> SoundPlayAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // A volume of 0 or NaN is left as it is, because the constructor turns it into 1. For the
    // loops, text that is no number is caught here and plays once; a missing attribute yields 1
    // from number(), passes the test and is left to loops().
    const SoundPlayOptions options{.channelID = toInt(description.text("channelID")),
                                   .priority = toInt(description.text("priority")),
                                   .volume = toNumber(description.text("volume")),
                                   .loops = std::isnan(description.number("loops", 1)) ? 1 : description.loops()};
    return create<SoundPlayAction>(description.id(), parser.soundEnqueuer(), split(description.text("soundIDs"), ";"),
                                   options);
}

Ref<IAction> SoundSyncQueueAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // A missing channel becomes -1, which the constructor raises to the voice channel.
    return create<SoundSyncQueueAction>(description.id(), parser.soundSyncManager(), description.text("queueID"),
                                        toInt(description.number("channelID", -1)));
}

Ref<IAction> StartNewAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // An id that is not finished yet gives null, which is passed on to the constructor. "sync" is
    // on unless it is exactly "false": a missing attribute or "False" leaves it on.
    return create<StartNewAction>(description.id(), parser.findAction(description.text("actionID")),
                                  description.text("sync") != "false", description.loops());
}

Ref<IAction> StartRandomAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    // Candidates named by id come first, followed by the nested ones. These are direct children of
    // the element, without the "items" element that a group needs.
    auto candidates = findActions(description.text("actions"), parser);
    if (!description.isInitObject()) {
        std::ranges::move(parser.processChildren(description.element()), std::back_inserter(candidates));
    }
    return create<StartRandomAction>(description.id(), std::move(candidates), description.text("sync") != "false",
                                     description.loops(), description.flag("bPit"));
}

Ref<IAction> ParallelAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    return makeGroup<ParallelAction>(description, parser);
}

Ref<IAction> SequenceAction::parseFromXML(const ActionDescription& description, ActionXMLParser& parser) {
    const auto sequence = makeGroup<SequenceAction>(description, parser);
    // An init object keeps both settings in "completeParameter", so that child is read twice: by
    // makeGroup for "completeOn" and here for "advanceOn". Each reading makes a condition of its
    // own.
    const auto* const parameter = description.isInitObject() ? "completeParameter" : "advanceParameter";
    sequence->setAdvanceOn(makeCondition(description.element().child(parameter), "advanceOn", parser));
    return sequence;
}

} // namespace zorbel::actions
