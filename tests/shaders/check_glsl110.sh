#!/bin/sh
# Checks one shader file as GLSL 1.10, the language of OpenGL 2.0: its first
# directive must be "#version 110" (glslangValidator would otherwise take it
# as another language), and glslangValidator must accept it for its stage,
# taken from the name (.vs vertex, .fs fragment).
#   check_glsl110.sh FILE
set -u
file=$1
case $file in
  *.vs) stage=vert ;;
  *.fs) stage=frag ;;
  *) echo "shaders: $file: neither .vs nor .fs"; exit 1 ;;
esac
first=$(grep -m1 -E '^[[:space:]]*#' "$file" | tr -s ' \t' ' ' | sed 's/^ //; s/ $//')
if [ "$first" != "#version 110" ]; then
  echo "shaders: $file: first directive is \"$first\", not \"#version 110\""
  exit 1
fi
# Anything before the version line other than comments and blank lines is an
# error for the GL's compiler.
if awk 'BEGIN{c=0} /^[[:space:]]*#version/{exit} /^[[:space:]]*\/\*/{c=1} c&&/\*\//{c=0;next} c{next} /^[[:space:]]*(\/\/.*)?$/{next} {bad=1; exit} END{exit !bad}' "$file"; then
  echo "shaders: $file: text before the #version line"
  exit 1
fi
glslangValidator -S "$stage" "$file"
