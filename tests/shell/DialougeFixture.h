/*
 * Builds a conversation scene from a JSON template, loads it through the headless fixture and
 * drives the controller in it frame by frame. A test fills a DialougeSetup and calls
 * LoadConversation first, because the other helpers look objects up by the fixed names in that
 * template. PlayThrough then alternates between stepping until the continue button shows and
 * calling Continue, and returns the lines in the order they appeared. Once the controller's object
 * is destroyed, Gone is the only query about it that still works.
 */
#pragma once
// A two-person conversation scene for the dialogue controllers' tests: speech boxes, a continue
// button, two characters and their places.
#include <string>
#include <vector>

#include "../support/HeadlessTest.h"
#include "platform/ui/Text.h"
#include "shell/DialougeBase.h"

namespace bm::test {

// The defaults give a walking conversation in which nobody has a line; a test overrides only what
// its case is about.
struct DialougeSetup {
    std::string type = "DialougeSystem";
    std::vector<std::string> lines1, lines2;
    bool place1 = true, place2 = true;
    std::string extraObjects;  ///< more root objects, JSON, each followed by a comma
};

class DialougeTest : public HeadlessTest {
protected:
    // Going through Json puts quotes and escapes in place, so a line may hold any such character
    // without breaking the scene text.
    static std::string Lines(const std::vector<std::string>& lines) { return Json(lines).dump(); }

    // Without a place the whole newLocationOfPerson key is left out, so the controller sees an
    // unassigned reference rather than a bad one. The controller type goes in twice, for the
    // component and for the button's onClick target, and the two must agree.
    Scene* LoadConversation(const DialougeSetup& s) {
        std::string place1 = s.place1 ? R"(, "newLocationOfPerson": {"ref": "Place1"})" : "";
        std::string place2 = s.place2 ? R"(, "newLocationOfPerson": {"ref": "Place2"})" : "";
        return LoadScene(R"({"scene": "Talk", "objects": [)" + s.extraObjects + R"(
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Box1BG", "active": false, "components": [{"type": "UIRect"}, {"type": "Image"}],
             "children": [{"name": "Box1", "components": [{"type": "UIRect"}, {"type": "Text"}]}]},
            {"name": "Box2BG", "active": false, "components": [{"type": "UIRect"}, {"type": "Image"}],
             "children": [{"name": "Box2", "components": [{"type": "UIRect"}, {"type": "Text"}]}]},
            {"name": "Continue", "components": [{"type": "UIRect"}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "Talk", "component": ")" +
                         s.type + R"(", "call": "Continue"}]}]}]},
          {"name": "Person1", "position": [0, 0, 0]},
          {"name": "Person2", "position": [10, 0, 0], "euler": [0, 180, 0]},
          {"name": "Place1", "position": [4, 0, 2], "euler": [0, 90, 0]},
          {"name": "Place2", "position": [6, 0, 2], "euler": [0, 270, 0]},
          {"name": "Talk", "components": [{"type": ")" +
                         s.type + R"(",
            "person1": {"personTransform": {"ref": "Person1"})" +
                         place1 + R"(,
                        "dialougeBoxBG": {"ref": "Canvas/Box1BG", "component": "Image"},
                        "dialougeBox": {"ref": "Canvas/Box1BG/Box1", "component": "Text"},
                        "dialouges": )" +
                         Lines(s.lines1) + R"(},
            "person2": {"personTransform": {"ref": "Person2"})" +
                         place2 + R"(,
                        "dialougeBoxBG": {"ref": "Canvas/Box2BG", "component": "Image"},
                        "dialougeBox": {"ref": "Canvas/Box2BG/Box2", "component": "Text"},
                        "dialouges": )" +
                         Lines(s.lines2) + R"(},
            "contBtn": {"ref": "Canvas/Continue"}}]}]})");
    }

    std::string Box(int who) {
        return Find(who == 1 ? "Canvas/Box1BG/Box1" : "Canvas/Box2BG/Box2")->Find<Text>()->text;
    }
    bool ButtonShown() { return Find("Canvas/Continue")->active(); }
    bool Gone() { return Find("Talk") == nullptr; }
    DialougeBase* Controller() { return Find("Talk")->Find<DialougeBase>(); }

    /// Plays the conversation as a player would: waits for each line to be typed, notes who said
    /// it, presses continue. Stops when the conversation ends or nothing more happens.
    std::vector<std::string> PlayThrough() {
        std::vector<std::string> said;
        RunFor(2.0);  // the characters walk to their places
        // Only a change from these texts counts as a line said, so a line equal to the box's
        // previous text adds nothing.
        std::string last1 = Box(1), last2 = Box(2);
        // The limits of 20 presses and 600 frames per line keep a stuck conversation from hanging
        // the test.
        for (int presses = 0; presses < 20 && !Gone() && !Log::Contains("Dialouges End"); ++presses) {
            for (int f = 0; f < 600 && !ButtonShown(); ++f) Step();
            if (!ButtonShown()) break;
            if (Box(1) != last1) said.push_back("1:" + (last1 = Box(1)));
            if (Box(2) != last2) said.push_back("2:" + (last2 = Box(2)));
            Controller()->Continue();
            Step();
        }
        return said;
    }
};

}  // namespace bm::test
