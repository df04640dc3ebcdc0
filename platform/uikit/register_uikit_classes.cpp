/*
 * Makes every UI class known to the runtime by name, after the foundation classes, with one
 * registerClass call per class. It also adds three functions to the foundation's reset list: the
 * camera folder's reset, resetUIKitSharedState, and a lambda for the image picker and popover
 * controller. Those functions only run when that list is run; this function does not call them
 * itself. Any class left out here cannot be found by name, even though its C++ type and
 * defineMethods exist.
 */
#include "platform/uikit/register_uikit_classes.h"

#include "platform/device/device_media.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/uikit/cg_context.h"
#include "platform/uikit/ca_animation.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ca_shape_layer.h"
#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ca_transaction.h"
#include "platform/uikit/cg_image_source.h"
#include "platform/uikit/shared_state.h"
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/ui_alert_action.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_controller_view.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_local_notification.h"
#include "platform/uikit/ui_application_shortcut_item.h"
#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_bezier_path.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_collection_view_cell.h"
#include "platform/uikit/ui_collection_view_flow_layout.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_activity_view_controller.h"
#include "platform/uikit/ui_document_picker_view_controller.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_gesture_recognizer.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_legacy_modal_view.h"
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_navigation_bar_appearance.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_navigation_item.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_pasteboard.h"
#include "platform/uikit/ui_picker_view.h"
#include "platform/uikit/ui_popover_controller.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_responder.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_scroll_view.h"
#include "platform/uikit/ui_slider.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_table_view_cell.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_touch.h"
#include "platform/uikit/ui_text_field.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"

namespace uikit {

void registerUIKitClasses()
{
    // Foundation comes first, because the UI code in this document uses its classes, such as
    // NSArray in object_arrays.h and NSDictionary for string attributes.
    foundation::registerFoundationClasses();
    // The camera folder the image picker's camera shows.
    foundation::addStandInReset(&foundation::DeviceMedia::reset);
    // The drawing types are registered here beside the UIKit classes: gradients, images and image
    // sources, layers, shape layers, paths, attributed strings, animations and transactions. This
    // makes them known by name in the same way.
    objc::registerClass<CGGradient>();
    // UIResponder holds the first responder that resetUIKitSharedState resigns.
    objc::registerClass<UIResponder>();
    objc::registerClass<UIApplication>();
    objc::registerClass<UILocalNotification>();
    objc::registerClass<UIApplicationShortcutItem>();
    objc::registerClass<UIScreen>();
    objc::registerClass<UIDevice>();
    objc::registerClass<UIActivityViewController>();
    objc::registerClass<UIDocumentPickerViewController>();
    objc::registerClass<UIColor>();
    objc::registerClass<UIFont>();
    objc::registerClass<CGImage>();
    objc::registerClass<CGImageSource>();
    objc::registerClass<UIImage>();
    objc::registerClass<CALayer>();
    objc::registerClass<CAShapeLayer>();
    objc::registerClass<UIBezierPath>();
    objc::registerClass<NSAttributedString>();
    objc::registerClass<NSMutableAttributedString>();
    objc::registerClass<CAAnimation>();
    objc::registerClass<CABasicAnimation>();
    objc::registerClass<CATransaction>();
    // Views come after layers, because each view is drawn as its layer presents it (render.h).
    objc::registerClass<UIView>();
    objc::registerClass<UIImageView>();
    objc::registerClass<UIScrollView>();
    // Index paths sit with the table and collection classes, because those views place their cells
    // by section and item.
    objc::registerClass<NSIndexPath>();
    objc::registerClass<UITableView>();
    objc::registerClass<UITableViewCell>();
    objc::registerClass<UICollectionView>();
    objc::registerClass<UICollectionViewCell>();
    objc::registerClass<UICollectionViewFlowLayout>();
    objc::registerClass<UILabel>();
    objc::registerClass<UIControl>();
    objc::registerClass<UIButton>();
    objc::registerClass<UISlider>();
    objc::registerClass<UIToolbar>();
    // The gesture recognizer base class comes first, followed by the pan, tap and long-press kinds
    // and the touches they receive.
    objc::registerClass<UIGestureRecognizer>();
    objc::registerClass<UIPanGestureRecognizer>();
    objc::registerClass<UITapGestureRecognizer>();
    objc::registerClass<UITouch>();
    objc::registerClass<UILongPressGestureRecognizer>();
    objc::registerClass<UITextField>();
    objc::registerClass<UIPickerView>();
    objc::registerClass<UIActivityIndicatorView>();
    objc::registerClass<UIBarButtonItem>();
    // UIAlertView and UIActionSheet derive from UILegacyModalView, which keeps the list of visible
    // modal views; UIActionSheet::visibleActionSheets filters that list by class.
    objc::registerClass<UILegacyModalView>();
    objc::registerClass<UIAlertView>();
    objc::registerClass<UIActionSheet>();
    objc::registerClass<UIWindow>();
    objc::registerClass<UIViewController>();
    objc::registerClass<UINavigationController>();
    objc::registerClass<UINavigationBar>();
    objc::registerClass<UINavigationItem>();
    // The navigation bar's appearance objects, including the bar button item's appearance proxy,
    // are registered beside the bar. UIBarButtonItem::resetAppearances clears them on reset.
    objc::registerClass<UINavigationBarAppearance>();
    objc::registerClass<UIBarButtonItemAppearance>();
    objc::registerClass<UIBarButtonItemStateAppearance>();
    objc::registerClass<UIBarButtonItemAppearanceProxy>();
    objc::registerClass<UIPopoverPresentationController>();
    // The library screen is registered with the picker that shows it.
    objc::registerClass<UIImagePickerController>();
    objc::registerClass<UIImagePickerLibraryScreen>();
    objc::registerClass<UIPopoverController>();
    objc::registerClass<UIAlertAction>();
    objc::registerClass<UIAlertController>();
    objc::registerClass<UIAlertControllerView>();
    // The pasteboard's classes are registered through their own function instead of one by one.
    registerPasteboardClasses();
    // resetUIKitSharedState brings back the first responder, shared application, screen, device,
    // animation trace, bar appearances, transaction, accessibility posts and visible modal views
    // (shared_state.cpp).
    foundation::addStandInReset(&resetUIKitSharedState);
    // This covers two pieces of state outside resetUIKitSharedState: the image picker's own reset,
    // and UIPopoverController's class-hidden flag, which is turned off so that a reset always
    // leaves the class unhidden.
    foundation::addStandInReset([] {
        UIImagePickerController::reset();
        UIPopoverController::setClassHidden(false);
    });
}

}
