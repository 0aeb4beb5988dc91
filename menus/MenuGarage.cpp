/*
 * Builds the truck selection overlay and slides its parts about. showSelectVehicleButtons(true)
 * creates the nodes and stores them in buttons and their ready-made moves in actions, both by key;
 * the other methods look them up there and run them, so that call has to come first. The context
 * should be set before it as well, since the click sound is taken from it while the buttons are
 * made. Presses meet in allButtonsCallback(), which turns the button's name into a request to the
 * delegate. showSelectVehicleButtons(false) empties the overlay so that it can be built again.
 */
#include "menus/MenuGarage.h"

#include <algorithm>
#include <string>

#include "data/TextUtility.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/MenuScreens.h"
#include "menus/SoundMenuItem.h"
#include "vehicle/VehicleStats.h"

namespace {

// Tied to the four rows assumed in createContainer() and to the '1' to '8' test in
// allButtonsCallback(); a different count needs those changed too.
constexpr int kTrucks = 8;
constexpr float kSlideTime = 0.3f;
constexpr const char* kContainerKey = "selectVehicleButtonsKey";
constexpr const char* kPanelKey = "upgradeRequirementPanelKey";
constexpr const char* kAmountKey = "upgradeCashValueTextKey";
constexpr float kGap = 10.0f;
// Shares of the window height: the grid hangs from 0.85 and may reach down 0.43, which ends it at
// 0.42.
constexpr float kGridTop = 0.85f, kGridHeight = 0.43f;

// The name is both the key in buttons and what allButtonsCallback() reads the truck number from.
std::string truckName(int n) { return "v" + std::to_string(n); }

engine::Action* action(const engine::Dictionary* actions, const char* key) {
  return actions->objectForKeyAs<engine::Action>(key);
}

}  // namespace

MenuGarage* MenuGarage::create() {
  auto* menu = new MenuGarage();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

bool MenuGarage::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  actions = engine::Dictionary::create();
  return true;
}

void MenuGarage::createContainer() {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  engine::Node* container = engine::Node::create();
  addChild(container, 10);
  buttons->setObject(container, kContainerKey);
  auto callback = [this](SoundMenuItem* button) { allButtonsCallback(button); };
  // Two columns of four, truck 1 at the top left; sized to the window height.
  float cellWidth = 0, cellHeight = 0;
  // The first pass makes the buttons and finds the largest cell; places can be worked out only
  // once that is known, hence the second loop.
  for (int n = 1; n <= kTrucks; ++n) {
    SoundMenuItem* button =
        SoundMenuItem::addButton(truckName(n), "selectV" + std::to_string(n) + ".png", "", "", container, callback,
                                 buttons.get(), menuscreens::buttonClick(context));
    // A button that could not be made leaves its cell empty. The others keep their places, which
    // come from n alone.
    if (!button) continue;
    button->setScale(kButtonScale);
    cellWidth = std::max(cellWidth, button->getContentSize().width * kButtonScale);
    cellHeight = std::max(cellHeight, button->getContentSize().height * kButtonScale);
  }
  for (int n = 1; n <= kTrucks; ++n) {
    // Truck 5 gives column 0 and row 2, so it stands first in the third row, 2.5 cells and two
    // gaps below the top.
    const int column = (n - 1) % 2, row = (n - 1) / 2;
    // The container's origin is the grid's top left corner, so y runs negative downwards.
    SoundMenuItem::setButtonPosition(
        truckName(n),
        {cellWidth * (static_cast<float>(column) + 0.5f) + kGap * static_cast<float>(column),
         -(cellHeight * (static_cast<float>(row) + 0.5f) + kGap * static_cast<float>(row))},
        buttons.get());
  }
  // From under the title down to above the truck's panel (whose top is at most 0.4 of the
  // height) and the cheerleader's head (at 0.4), wherever the grid stands.
  const float columnHeight = 4 * cellHeight + 3 * kGap;
  // Shrinks but does not enlarge. In a window 1000 high the limit is 430: a column of 860 is
  // scaled to 0.5, one of 300 stays at 1.
  if (columnHeight > 0) container->setScale(std::min(1.0f, kGridHeight * win.height / columnHeight));
  // Measured after scaling, because the shifted place sets the grid's right edge 20 from the
  // window's and the hidden one puts it 40 beyond the left side.
  const float width = (2 * cellWidth + kGap) * container->getScaleX();
  const float top = kGridTop * win.height;
  const engine::Vec2 normal{20.0f, top}, shifted{win.width - width - 20.0f, top}, hidden{-width - 40.0f, top};
  container->setPosition(normal);
  // These keys are the contract with setSelectVehicleButtonsEnabled() and
  // showUpgradeTruckButton(), which run the moves by name.
  actions->setObject(engine::MoveTo::create(kSlideTime, shifted), "actionGarageSelectVehicleNodeShiftedRightKey");
  actions->setObject(engine::MoveTo::create(kSlideTime, hidden), "actionGarageSelectVehicleNodeHiddenKey");
  actions->setObject(engine::MoveTo::create(kSlideTime, normal), "pGarageSelectVehicleNodeNormal");
}

void MenuGarage::createLockPanel() {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  engine::Node* panel = SoundMenuItem::spriteForPicture(hd ? "blankPanel-hd.png" : "blankPanel.png");
  // With no picture, a plain node of a fixed size takes its place, so the labels below still have
  // an area to be laid out in.
  if (!panel) {
    panel = engine::Node::create();
    panel->setContentSize({400, 128});
  }
  // Anchored at the middle of its left edge: x is where the panel begins and y is its centre,
  // which placeLockPanel() counts on when it adds half the height.
  panel->setAnchorPoint({0, 0.5f});
  // A share of the window, as the truck panel under it is: capped at its own size, it stood ever
  // smaller over an ever larger truck panel.
  const float panelScale = 0.45f * win.width / std::max(1.0f, panel->getContentSize().width);
  panel->setScale(panelScale);
  addChild(panel, 20);
  // Must be registered before placeLockPanel(), which finds the panel by this key and otherwise
  // returns without making the moves.
  buttons->setObject(panel, kPanelKey);

  const engine::Size size = panel->getContentSize();
  // Labels become children of the panel and are placed in its unscaled size, so they grow and
  // slide with it. The result is null when the label could not be made.
  auto label = [panel](const std::string& text, engine::Color3B colour, float scale, engine::Vec2 at) {
    engine::Label* l = engine::ScreenFit::createBMFLabel(text, "whiteFont");
    if (!l) return static_cast<engine::Label*>(nullptr);
    l->setColor(colour);
    l->setScale(scale);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
    panel->addChild(l, 1);
    return l;
  };
  label("LOCKED", {246, 0, 30}, 0.7f, {size.width * 0.25f, size.height * 0.72f});
  label("Minimum Bank Score", {255, 255, 255}, 0.3f, {size.width * 0.25f, size.height * 0.45f});
  label("Race to earn more\nbank. Find hidden\nbank on the race\ntracks.", {255, 255, 255}, 0.3f,
        {size.width * 0.72f, size.height * 0.5f});
  // Kept under a key of its own because showUpgradeTruckButton() rewrites the text for the chosen
  // truck.
  if (engine::Label* amount = label("$0", {255, 255, 255}, 0.5f, {size.width * 0.25f, size.height * 0.22f}))
    buttons->setObject(amount, kAmountKey);

  // Waits outside the window, at the left, until a locked truck is chosen.
  placeLockPanel();
  // placeLockPanel() only prepares the moves; the panel's starting place is set here.
  panel->setPosition(-size.width * panelScale - 40.0f, 0.45f * win.height);
}

// Runs again before each showing, since the truck panel's area may have changed since the overlay
// was built. The fresh moves go under the same keys.
void MenuGarage::placeLockPanel() {
  engine::Node* panel = SoundMenuItem::getNode(kPanelKey, buttons.get());
  if (!panel) return;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const engine::Size size{panel->getContentSize().width * panel->getScaleX(),
                          panel->getContentSize().height * panel->getScaleY()};
  // At 0.45 of the height, or higher where the truck panel below would reach it.
  float y = 0.45f * win.height;
  const engine::Rect truckPanel = context->getTruckPanelArea();
  // In a window 1000 high, a truck panel reaching 400 and a lock panel 200 high give 400 + 10 +
  // 100 = 510, which beats 450. An area of zero height leaves 0.45 in force.
  if (truckPanel.size.height > 0) y = std::max(y, truckPanel.getMaxY() + 0.01f * win.height + size.height * 0.5f);
  const engine::Vec2 showing{20.0f, y}, hidden{-size.width - 40.0f, y};
  actions->setObject(engine::MoveTo::create(kSlideTime, showing), "actionGarageUpgradeVehicleShowingKey");
  actions->setObject(engine::MoveTo::create(kSlideTime, hidden), "actionGarageUpgradeVehicleHiddenKey");
}

void MenuGarage::createPlayButton() {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  SoundMenuItem* play = SoundMenuItem::addButton(
      "selectLocation", "playSmall.png", "playSmallSelected.png", "locked.png", this,
      [this](SoundMenuItem* button) { allButtonsCallback(button); }, buttons.get(), menuscreens::buttonClick(context));
  if (!play) return;
  // Scaled first, because both places below are worked out from the scaled size.
  SoundMenuItem::scaleButtonToPercentageOfScreenHeight("selectLocation", 0.18f, buttons.get());
  const engine::Size size = SoundMenuItem::getScaledButtonSize("selectLocation", buttons.get());
  // Low enough to stay clear of the truck buttons when they stand at the right.
  const engine::Vec2 up{win.width - 0.75f * size.width, 0.13f * win.height}, down{up.x, -size.height};
  play->setPosition(up);
  play->setVisible(true);
  actions->setObject(engine::MoveTo::create(kSlideTime, up), "pGaragePlayButtonUp");
  actions->setObject(engine::MoveTo::create(kSlideTime, down), "pGaragePlayButtonDown");
  SoundMenuItem::applyThrobbingActionToButtonNamed("selectLocation", buttons.get());
}

void MenuGarage::showSelectVehicleButtons(bool show) {
  if (show) {
    garageActive = true;
    if (delegate) delegate->hideBankOnBottom();
    // Showing twice builds once: with the container present, a repeated call just marks the garage
    // active and hides the bank again.
    if (SoundMenuItem::getNode(kContainerKey, buttons.get())) return;
    createContainer();
    createLockPanel();
    SoundMenuItem::addBackButton(
        "menu", this, [this](SoundMenuItem* button) { allButtonsCallback(button); }, buttons.get(),
        menuscreens::buttonClick(context));
    createPlayButton();
    return;
  }
  if (delegate) delegate->showVehicleSelectionStatsDisplay(false);
  SoundMenuItem::removeButtonAndDestroy("selectLocation", this, buttons.get());
  // Fetched while still registered, as the truck buttons are removed from it before it goes
  // itself. Its missing key is what later allows a new build.
  engine::Node* container = SoundMenuItem::getNode(kContainerKey, buttons.get());
  for (int n = 1; n <= kTrucks; ++n) SoundMenuItem::removeButtonAndDestroy(truckName(n), container, buttons.get());
  SoundMenuItem::removeContainerNode(kContainerKey, this, buttons.get());
  // The label leaves the scene with the panel, but its entry in buttons is separate and has to be
  // removed by itself.
  buttons->removeObjectForKey(kAmountKey);
  SoundMenuItem::removeContainerNode(kPanelKey, this, buttons.get());
  SoundMenuItem::removeButtonAndDestroy("menu", this, buttons.get());
  garageActive = false;
  upgradePanelShown = false;
}

void MenuGarage::setSelectVehicleButtonsEnabled(bool enabled) {
  SoundMenuItem::setButtonEnabled("menu", enabled, buttons.get());
  if (enabled) {
    SoundMenuItem::setButtonRunAction(
        kContainerKey, action(actions.get(), "actionGarageSelectVehicleNodeShiftedRightKey"), buttons.get());
    // Without a delegate nothing counts as affordable, so the play button stays disabled.
    const bool affordable = delegate && delegate->canPlayerAffordTruckNumber(delegate->getSelectedTruckNumber());
    SoundMenuItem::setButtonEnabled("selectLocation", affordable, buttons.get());
  } else {
    SoundMenuItem::setButtonRunAction(kContainerKey, action(actions.get(), "actionGarageSelectVehicleNodeHiddenKey"),
                                      buttons.get());
    SoundMenuItem::setButtonEnabled("selectLocation", false, buttons.get());
  }
}

void MenuGarage::showUpgradeTruckButton(bool show) {
  if (show) {
    if (delegate) delegate->playEffect("winch3.wav", 1.0f, 0.0f, 0.2f);
    // Before the showing move is looked up below, so that the move run is the one for the present
    // layout.
    placeLockPanel();
    SoundMenuItem::setButtonEnabled("selectLocation", false, buttons.get());
    SoundMenuItem::setButtonRunAction("selectLocation", nullptr, buttons.get());
    SoundMenuItem::setButtonRunAction(kPanelKey, action(actions.get(), "actionGarageUpgradeVehicleShowingKey"),
                                      buttons.get());
    SoundMenuItem::setButtonRunAction(
        kContainerKey, action(actions.get(), "actionGarageSelectVehicleNodeShiftedRightKey"), buttons.get());
    std::string cost = "$0";
    if (delegate) {
      engine::Array* details = delegate->getVehicleDetails();
      const int truck = delegate->getSelectedTruckNumber();
      // Truck numbers start at 1 and the array at 0, so truck 3 reads index 2. With no details, no
      // record or a number below 1 the text stays "$0".
      auto* record = details && truck >= 1 ? details->objectAtIndexAs<VehicleStatsOneVehicle>(truck - 1) : nullptr;
      if (record) cost = TextUtility::getCashFormattedStringForNumberString(record->getVehicleCost(), true);
    }
    if (auto* amount = buttons->objectForKeyAs<engine::Label>(kAmountKey)) amount->setString(cost);
    upgradePanelShown = true;
    return;
  }
  if (delegate) delegate->playEffect("winch3.wav", 0.5f, 0.0f, 0.2f);
  // The way back: the grid returns to the left and the lock panel leaves. Unlike
  // setSelectVehicleButtonsEnabled(), this branch asks nothing about affordability before enabling
  // play; that is up to the caller.
  SoundMenuItem::setButtonRunAction(kContainerKey, action(actions.get(), "pGarageSelectVehicleNodeNormal"),
                                    buttons.get());
  SoundMenuItem::setButtonRunAction(kPanelKey, action(actions.get(), "actionGarageUpgradeVehicleHiddenKey"),
                                    buttons.get());
  SoundMenuItem::setButtonEnabled("selectLocation", true, buttons.get());
  SoundMenuItem::setButtonRunAction("selectLocation", nullptr, buttons.get());
  SoundMenuItem::applyThrobbingActionToButtonNamed("selectLocation", buttons.get());
  upgradePanelShown = false;
}

void MenuGarage::allButtonsCallback(SoundMenuItem* button) {
  if (!delegate || !button) return;
  // The delegate may take this menu down while loading a world; the reference keeps it alive until
  // the callback ends.
  engine::RefPtr<MenuGarage> keep(this);
  // A copy, because the "menu" branch destroys the button the name came from.
  const std::string name = button->getButtonName();
  if (name == "selectLocation") {
    // Cleared before the world loads, so a press on the back button after this one is ignored.
    garageActive = false;
    delegate->loadNewWorld("selectLocation");
  } else if (name == "menu") {
    if (!garageActive) return;
    SoundMenuItem::removeButtonAndDestroy("menu", this, buttons.get());
    garageActive = false;
    delegate->loadNewWorld("menu");
  } else if (name.size() == 2 && name[0] == 'v' && name[1] >= '1' && name[1] <= '8') {
    // "v7" gives 7; the test above has limited the digit to 1 to 8.
    delegate->loadNewTruck(name[1] - '0');
    delegate->setSelectedTruckToPreferredTruckIfPlayerCanAffordIt();
  }
}
