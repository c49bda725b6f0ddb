/*
 * Gives the scheduler's register and unregister calls empty bodies, so callers compile but nothing
 * is stored or run.
 */
#pragma once
// TEMPORARY until the scheduler lands.
struct SequentialUpdaterHooks {
  // T comes from both arguments, so the pointer's type must match the member's class.
  template <class T>
  static void RegistLateUpdate(T*, void (T::*)()) {}
  template <class T>
  static void UnRegistLateUpdate(T*, void (T::*)()) {}
  template <class T>
  static void RegistUpdate(T*, void (T::*)(float)) {}
  template <class T>
  static void UnRegistUpdate(T*, void (T::*)(float)) {}
  template <class T>
  static void RegistSplitUpdate(T*, void (T::*)(float)) {}
  template <class T>
  static void UnRegistSplitUpdate(T*, void (T::*)(float)) {}
};
