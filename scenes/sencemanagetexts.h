/*
 * Chinese and English texts for the scene manager's captions, state marks and messages. Each pair
 * gives the Chinese text first and the English one second.
 */
#pragma once

#include "model/texts.h"

// Texts of the scene manager, chosen by the language when shown.
namespace korv::sencetext {

inline constexpr TextPair kCaption = {"加载/保存场景", "Load/Save"};
inline constexpr TextPair kSave = {"保存", "Save"};
inline constexpr TextPair kCall = {"调用", "Load"};
inline constexpr TextPair kDelete = {"删除", "Delete"};
inline constexpr TextPair kExit = {"退出", "Exit"};
// The state column's marks: stored scenes show the first text, and empty ones the second.
inline constexpr TextPair kStored = {"非空", "Mark"};
inline constexpr TextPair kEmpty = {"空", "UnMark"};

inline constexpr TextPair kSelectScene = {"请勾选对应的场景!", "Select Sence!"};
inline constexpr TextPair kNameFormat = {"场景名称格式不正确，要字母开头!", "Name format error!"};
inline constexpr TextPair kSaved = {"场景保存成功!", "Sence save success!"};
inline constexpr TextPair kNotStored = {"请选中有效场景!", "Please select a avlid sence!"};
inline constexpr TextPair kRecalled = {"场景加载成功，请耐心等待参数更新!", "Sence load success,please wait update!"};
inline constexpr TextPair kConfirmDelete = {"请确认是否要删除当前场景", "Config Delect Sence"};

}  // namespace korv::sencetext
