#include "AccessibleNames.h"

#include <commctrl.h>
#include <initguid.h>  // the property identifiers of oleacc.h, defined here
#include <oleacc.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "WinText.h"
#include "ZarnWinForm.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

namespace {

namespace texts = zarn::window_texts;

constexpr UINT_PTR kSubclassId = 0x5A4E;  // the accessible names' own subclass, beside the editor's

// What a control says about itself in place of the system's words; an empty optional keeps the system's.
struct AccessibleTexts {
    std::optional<std::wstring> name;
    std::optional<std::wstring> description;
};

std::optional<std::wstring> TextOrNone(const wchar_t* text)
{
    return text != nullptr ? std::optional<std::wstring>(text) : std::nullopt;
}

HRESULT CopyText(const std::wstring& text, BSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's standard object for a control, but for its name and description. Everything else, the
// control's children included, is the standard object's.
class TNamedAccessible final : public IAccessible {
public:
    TNamedAccessible(IAccessible* standard, AccessibleTexts texts) : FStandard(standard), FTexts(std::move(texts)) {}
    TNamedAccessible(const TNamedAccessible&) = delete;
    TNamedAccessible& operator=(const TNamedAccessible&) = delete;

    // IUnknown. Interfaces other than these (the window behind the object, the children's enumeration)
    // are the standard object's own.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return FStandard->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&FReferences);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return FStandard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return FStandard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return FStandard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override
    {
        return FStandard->Invoke(id, iid, locale, flags, params, result, exception, argument);
    }

    // IAccessible: the two texts of its own, for the control itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (IsSelf(child) && FTexts.name)
            return CopyText(*FTexts.name, name);
        return FStandard->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (IsSelf(child) && FTexts.description)
            return CopyText(*FTexts.description, description);
        return FStandard->get_accDescription(child, description);
    }

    // IAccessible: the standard object's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return FStandard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return FStandard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        return FStandard->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return FStandard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return FStandard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return FStandard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return FStandard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return FStandard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return FStandard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override { return FStandard->get_accFocus(focused); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override
    {
        return FStandard->get_accSelection(selected);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return FStandard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return FStandard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return FStandard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return FStandard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        return FStandard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return FStandard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return FStandard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return FStandard->put_accValue(child, value);
    }

private:
    ~TNamedAccessible() { FStandard->Release(); }

    LONG FReferences = 1;
    IAccessible* FStandard;
    AccessibleTexts FTexts;
};

// The thread that runs the window hands its objects to the accessibility through COM.
void JoinCom()
{
    thread_local const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)joined;  // already joined in another way (RPC_E_CHANGED_MODE) serves as well
}

// The control's object for the accessibility's request, as an LRESULT; 0 where the system's own must serve.
LRESULT NamedObject(HWND control, WPARAM wParam, const AccessibleTexts& texts)
{
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))))
        return 0;
    auto* named = new TNamedAccessible(standard, texts);
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
    named->Release();
    return result > 0 ? result : 0;
}

// Windows' UI Automation reads a rich edit through the control's own provider, which never asks for the
// object above; it reads the texts annotated for the window, though. Where the service is missing or
// does nothing (Wine's), the object above is what names the control.
using AnnotationStep = void (*)(IAccPropServices&, HWND, const AccessibleTexts*);

void WithAnnotations(HWND control, const AccessibleTexts* texts, AnnotationStep step)
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return;
    step(*services, control, texts);
    services->Release();
}

void Annotate(IAccPropServices& services, HWND control, const AccessibleTexts* texts)
{
    if (texts->name)
        services.SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, texts->name->c_str());
    if (texts->description)
        services.SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                texts->description->c_str());
}

void ClearAnnotations(IAccPropServices& services, HWND control, const AccessibleTexts*)
{
    const MSAAPROPID annotated[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
    services.ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, annotated, 2);
}

// The control's texts live in a window property of its own, from naming to destruction.
constexpr wchar_t kTextsProperty[] = L"ZarnAccessibleTexts";

LRESULT CALLBACK NamedControlProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    auto* texts = static_cast<AccessibleTexts*>(GetPropW(control, kTextsProperty));
    if (msg == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT) && texts != nullptr) {
        if (const LRESULT object = NamedObject(control, wParam, *texts))
            return object;
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(control, NamedControlProc, kSubclassId);
        RemovePropW(control, kTextsProperty);
        WithAnnotations(control, texts, ClearAnnotations);
        delete texts;
    }
    return DefSubclassProc(control, msg, wParam, lParam);
}

}  // namespace

void SetAccessibleName(HWND control, const wchar_t* name, const wchar_t* description)
{
    if (control == nullptr)
        return;
    JoinCom();
    AccessibleTexts texts{TextOrNone(name), TextOrNone(description)};
    if (auto* named = static_cast<AccessibleTexts*>(GetPropW(control, kTextsProperty))) {
        WithAnnotations(control, named, ClearAnnotations);
        *named = std::move(texts);
        WithAnnotations(control, named, Annotate);
        return;
    }
    auto kept = std::make_unique<AccessibleTexts>(std::move(texts));
    if (SetPropW(control, kTextsProperty, kept.get()) == FALSE)
        return;
    if (SetWindowSubclass(control, NamedControlProc, kSubclassId, 0) == FALSE) {
        RemovePropW(control, kTextsProperty);
        return;
    }
    WithAnnotations(control, kept.get(), Annotate);
    kept.release();  // the control's own now, until WM_NCDESTROY
}

void NameInputEditor(HWND editor)
{
    SetAccessibleName(editor, WideText(texts::kEditorName), WideText(texts::kEditorDescription));
}

void NameControlsForScreenReaders(const TForm1& form)
{
    SetAccessibleName(form.ListView(), WideText(texts::kResultListName), WideText(texts::kResultListDescription));
    SetAccessibleName(form.SummaryList(), WideText(texts::kSummaryListName), WideText(texts::kSummaryListDescription));
    SetAccessibleName(form.Info(), WideText(texts::kInformationName), WideText(texts::kInformationDescription));
    SetAccessibleName(form.Tabs(), WideText(texts::kPagesName), nullptr);
    // Left to itself, the tool bar reads as its window class.
    SetAccessibleName(form.ToolBar(), WideText(texts::kToolBarName), nullptr);
    // The status bar is read by its texts, the counts first: it only says what they are.
    SetAccessibleName(form.Status(), nullptr, WideText(texts::kCountsDescription));
    SetAccessibleName(form.Progress(), WideText(texts::kProgressName), nullptr);
    SetAccessibleName(form.CancelButton(), WideText(texts::kCancelLoadName), nullptr);
}

}  // namespace zarn::win
