/*
 * Takes a photo from the picker or a drop, lets the player place a square frame on it and choose a
 * difficulty, and hands the cut picture on as a request for a new puzzle. m_Photo marks the
 * framing as open: without it Update, ConfirmFraming and ShowFrame do nothing. The frame is kept
 * in photo pixels, while touches and the drawn rectangle are in canvas units, with DisplayScale
 * converting between them. CloseFraming ends both the confirmed and the abandoned case.
 */
#include "shell/NewPuzzleController.h"

#include "authoring/LevelPicture.h"
#include "engine/ListenerSlot.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/input/Input.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/MyPuzzles.h"
#include "levels/ProgressKeeper.h"
#include "levels/PuzzleDifficulty.h"
#include "playground/InputManager.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* kBlockReason = "NewPuzzle";
// A wheel notch scales the frame by a tenth.
constexpr float kWheelStep = 0.1f;
// The chosen step's button in its own gold, the others dimmed.
const engine::Color kChosen = engine::Color::White();
const engine::Color kNotChosen{0.42f, 0.44f, 0.52f, 1};

// Start and stop go through here so that both pass the same reason; without an active input
// manager nothing happens.
void Block(bool block) {
    if (InputManager* input = InputManager::ActiveInstance()) {
        if (block)
            input->StartBlockingInput(kBlockReason);
        else
            input->StopBlockingInput(kBlockReason);
    }
}

} // namespace

void NewPuzzleController::Awake() {
    s_ActiveInstance = this;
    engine::ListenerSlot<engine::PhotoListener>::Set(*this);
    // Set once per scene, not per photo, so a step the player chose is still chosen for the next
    // photo.
    m_Difficulty = PuzzleDifficulty::kDefaultStep;
}

void NewPuzzleController::OnDestroy() {
    m_Photo.reset();
}

void NewPuzzleController::OnNewPuzzleClicked() {
    if (engine::PhotoPicker::CanOpen())
        engine::PhotoPicker::Open();
    else
        ShowMessage(engine::Tr("Drop a photo on the window to make a puzzle of it"));
}

// A photo dropped while the scene was being built waits for the flow.
void NewPuzzleController::Start() {
    if (std::optional<engine::Photo> waiting = engine::PhotoPicker::TakeWaiting())
        OnPhotoPicked(std::move(*waiting));
}

void NewPuzzleController::OnPhotoArriving(const std::string& name) {
    ShowMessage(engine::TrFill("Opening \"{1}\"", {name}));
}

void NewPuzzleController::OnPhotoPicked(engine::Photo photo) {
    // A failed photo returns before m_Photo is touched, so a framing already open stays as it was.
    // The photo's own error text wins over the general one.
    if (!photo) {
        ShowMessage(photo.Error.empty() ? engine::TrFill("\"{1}\" is not a picture", {photo.Name})
                                        : photo.Error);
        return;
    }
    CloseMessage();
    // Must come before the scale and the frame are worked out: without a photo DisplayScale
    // returns 1 and ShowFrame draws nothing.
    m_Photo = std::move(photo.Picture);
    const int width = m_Photo->Width(), height = m_Photo->Height();
    m_Frame = PhotoFrame(width, height);
    if (NoteText)
        NoteText->SetText(photo.Note);
    if (PhotoImage) {
        PhotoImage->Sprite = m_Photo;
        const float scale = DisplayScale();
        PhotoImage->GetComponent<engine::RectTransform>()->SizeDelta = {static_cast<float>(width) * scale,
                                                                        static_cast<float>(height) * scale};
    }
    if (FramingPanel)
        FramingPanel->SetActive(true);
    // Paints the buttons for the step already held; the step itself does not change.
    ChooseDifficulty(m_Difficulty);
    ShowFrame();
    Block(true);
}

void NewPuzzleController::ChooseDifficulty(int step) {
    // Keeps the step a valid index for ConfirmFraming, which looks it up without a check: -1
    // becomes 0, and kCount becomes the last step.
    m_Difficulty = std::clamp(step, 0, PuzzleDifficulty::kCount - 1);
    for (int i = 0; i < PuzzleDifficulty::kCount; ++i)
        if (engine::Image* image = DifficultyImages[static_cast<size_t>(i)].Get())
            image->SetColor(i == m_Difficulty ? kChosen : kNotChosen);
}

void NewPuzzleController::ConfirmFraming() {
    if (!m_Photo)
        return;
    OwnPuzzleRequest request;
    // The square is cut while the photo is still held, since CloseFraming lets go of it.
    request.Picture = LevelPicture::Square(*m_Photo, m_Frame.Left(), m_Frame.Bottom(), m_Frame.Side(),
                                           MyPuzzles::kPictureSize);
    request.Difficulty = PuzzleDifficulty::Steps()[static_cast<size_t>(m_Difficulty)];
    CloseFraming();
    ProgressKeeper::RequiredInstance().MakeOwnPuzzle(std::move(request));
}

void NewPuzzleController::CloseFraming() {
    if (FramingPanel)
        FramingPanel->SetActive(false);
    // The image and m_Photo share the picture, so both references have to be dropped to let it go.
    if (PhotoImage)
        PhotoImage->Sprite.reset();
    m_Photo.reset();
    m_Dragging = false;
    Block(false);
}

void NewPuzzleController::ShowMessage(const std::string& text) {
    if (MessageText)
        MessageText->SetText(text);
    if (MessagePanel)
        MessagePanel->SetActive(true);
}

void NewPuzzleController::CloseMessage() {
    if (MessagePanel)
        MessagePanel->SetActive(false);
}

void NewPuzzleController::Update() {
    if (!m_Photo)
        return;
    FollowTouches();
    if (const float wheel = engine::Input::ScrollDelta(); wheel != 0) {
        // One notch up scales the frame by 1.1, one down by 0.9.
        m_Frame.ScaleBy(1 + kWheelStep * wheel);
        ShowFrame();
    }
}

float NewPuzzleController::DisplayScale() const {
    if (!m_Photo)
        return 1;
    // The smaller ratio makes the whole photo fit. A photo of 4000 by 3000 in an area of 800 by
    // 800 has the ratios 0.2 and about 0.27; 0.2 is taken and it shows as 800 by 600.
    return std::min(PhotoArea.x / static_cast<float>(m_Photo->Width()),
                    PhotoArea.y / static_cast<float>(m_Photo->Height()));
}

// Converts screen pixels to canvas units counted from the canvas's centre. On 1920 by 1080 pixels
// with a scale factor of 1.5, the point (1920, 1080) becomes (640, 360). Without a canvas the
// point is returned unchanged.
engine::Vector2 NewPuzzleController::CanvasPoint(engine::Vector2 screen) const {
    const engine::Canvas* canvas =
        FramingPanel ? FramingPanel->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!canvas)
        return screen;
    return (screen - canvas->PixelSize() / 2) / canvas->ScaleFactor();
}

// One finger that went down on the photo drags the frame along; two fingers scale it by how far
// they spread.
void NewPuzzleController::FollowTouches() {
    const int touches = engine::Input::TouchCount();
    if (touches >= 2) {
        const engine::Vector2 a = CanvasPoint(engine::Input::GetTouch(0).Position);
        const engine::Vector2 b = CanvasPoint(engine::Input::GetTouch(1).Position);
        const float spread = (a - b).Length();
        // The first frame with two fingers has no earlier spread and only records one. After that
        // the ratio counts: from 200 to 220 scales the frame by 1.1.
        if (m_LastSpread > 0 && spread > 0) {
            m_Frame.ScaleBy(spread / m_LastSpread);
            ShowFrame();
        }
        m_LastSpread = spread;
        // When one of two fingers lifts, the other must not go on as a drag, because m_LastPoint
        // was not kept up during the pinch and the frame would jump.
        m_Dragging = false;
        return;
    }
    // Forgets the old spread, so the next pinch starts from its own first distance.
    m_LastSpread = 0;
    if (touches == 0) {
        m_Dragging = false;
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    const engine::Vector2 point = CanvasPoint(touch.Position);
    if (touch.Phase == engine::TouchPhase::Began) {
        const engine::RectTransform* photo =
            PhotoImage ? PhotoImage->GetComponent<engine::RectTransform>() : nullptr;
        // Decided only as the finger goes down: a touch that begins beside the photo never drags,
        // even if it slides onto it.
        m_Dragging = photo && photo->CanvasRect().Contains(point);
    } else if (m_Dragging &&
               (touch.Phase == engine::TouchPhase::Moved || touch.Phase == engine::TouchPhase::Stationary)) {
        const float scale = DisplayScale();
        // Dividing by the scale turns canvas units into photo pixels, so the frame keeps up with
        // the finger: 10 units at a scale of 0.2 move it by 50 pixels.
        m_Frame.MoveBy((point.x - m_LastPoint.x) / scale, (point.y - m_LastPoint.y) / scale);
        ShowFrame();
    }
    if (touch.Phase == engine::TouchPhase::Ended || touch.Phase == engine::TouchPhase::Cancelled)
        m_Dragging = false;
    // Recorded on the first touch too, which gives the first move a point to measure from.
    m_LastPoint = point;
}

void NewPuzzleController::ShowFrame() {
    if (!FrameRect || !m_Photo)
        return;
    const float scale = DisplayScale();
    const float w = static_cast<float>(m_Photo->Width()), h = static_cast<float>(m_Photo->Height());
    // Places the frame's centre relative to the photo's centre. For a photo 4000 wide at a scale
    // of 0.2, a frame with left 0 and side 3000 gives (0 + 1500 - 2000) * 0.2, so it sits 100
    // units left of the middle.
    FrameRect->AnchoredPosition = {(m_Frame.Left() + m_Frame.Side() / 2 - w / 2) * scale,
                                   (m_Frame.Bottom() + m_Frame.Side() / 2 - h / 2) * scale};
    FrameRect->SizeDelta = {m_Frame.Side() * scale, m_Frame.Side() * scale};
}
