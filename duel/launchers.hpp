#pragma once
// The program's other windows and the companion programs, started from the duel window's menus.
// The menus are the window's, which hands their items' clicks here.

namespace tw {
class Tablewright;

namespace win {
class FormA;

class WindowLaunchers {
public:
    WindowLaunchers(FormA& window, Tablewright& tw) : window_(window), tw_(tw) {}

    void editMyToken_Click();
    void updateMySet_Click();
    void about2_Click();
    void launchChat_Click();
    void launchScrollkeep_Click();
    void bridgehall_Click();
    void Help_Click();
    void Settings2_Click();
    void ChangePlayField_Click();
    void ShowCalc_Click();  // both "Calculator" items

private:
    FormA& window_;
    Tablewright& tw_;
};

}  // namespace win
}  // namespace tw
