# The exported native methods carry the JNI names of the Java classes chosen
# by SW_JAVA_ACTIVITY_CLASS and SW_JAVA_TAPJOY_CLASS ("com/example/Main"):
# "_" becomes "_1", "/" becomes "_", with "Java_" in front.
function(sw_jni_prefix class_name out_var)
  if(NOT class_name MATCHES "^[A-Za-z][A-Za-z0-9_]*(/[A-Za-z][A-Za-z0-9_]*)*$")
    message(FATAL_ERROR "Java class '${class_name}': use slashes between plain ASCII names, e.g. com/example/MainActivity")
  endif()
  string(REPLACE "_" "_1" mangled "${class_name}")
  string(REPLACE "/" "_" mangled "${mangled}")
  set(${out_var} "Java_${mangled}" PARENT_SCOPE)
endfunction()

sw_jni_prefix("${SW_JAVA_ACTIVITY_CLASS}" SW_JNI_ACTIVITY_PREFIX)
sw_jni_prefix("${SW_JAVA_TAPJOY_CLASS}" SW_JNI_TAPJOY_PREFIX)
# For each target that compiles JniExports.cpp.
function(sw_jni_names target)
  target_compile_definitions(${target} PRIVATE
    SW_JNI_ACTIVITY_PREFIX=${SW_JNI_ACTIVITY_PREFIX} SW_JNI_TAPJOY_PREFIX=${SW_JNI_TAPJOY_PREFIX})
endfunction()
sw_jni_names(sw_game)
