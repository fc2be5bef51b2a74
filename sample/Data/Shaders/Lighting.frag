#version 120
// Lights the adventure map: every pixel takes the ambient colour plus the
// light of each point and rectangle light near it. Positions are compared in
// camera-scaled world pixels: the light positions arrive already scaled, and
// the pixel's own position is found from the window position through the
// viewport and the camera.
uniform sampler2D uTexture;

uniform int uTotalLights;
uniform int uSkipLight[128];
uniform int uLightType[128];
uniform vec4 uLightPosition[128];
uniform vec4 uLightColor[128];
uniform float uLightIntensity[128];

uniform float uCameraX;
uniform float uCameraY;
uniform float uAmbientR;
uniform float uAmbientG;
uniform float uAmbientB;
uniform float uVirtualCanvasX;
uniform float uVirtualCanvasY;
uniform float uViewportOffsetX;
uniform float uViewportOffsetY;
uniform float uViewportSizeX;
uniform float uViewportSizeY;

// Switched by the drawing code while it draws.
uniform int uShowColorOutline;
uniform int uFullbrightEntity;
uniform int uUseMixer;
uniform int uUseOverrideX;
uniform int uUseOverrideY;
uniform int uIsViewcone;
uniform float uOverrideX;
uniform float uOverrideY;
uniform vec4 uOutlineColor;

// Light reaching a point d scaled pixels away from a light of this intensity.
float Falloff(float intensity, float d)
{
    return clamp(intensity / max(d * d, 1.0), 0.0, 1.0);
}

vec4 BaseColour()
{
    if(uIsViewcone != 0) return gl_Color;
    vec2 uv = gl_TexCoord[0].st;
    vec4 texel = texture2D(uTexture, uv);
    if(uShowColorOutline != 0 && texel.a <= 0.0)
    {
        vec2 step = vec2(dFdx(uv.s), dFdy(uv.t));
        float around = texture2D(uTexture, uv + vec2(step.x, 0.0)).a + texture2D(uTexture, uv - vec2(step.x, 0.0)).a +
                       texture2D(uTexture, uv + vec2(0.0, step.y)).a + texture2D(uTexture, uv - vec2(0.0, step.y)).a;
        return around > 0.0 ? uOutlineColor : vec4(0.0);
    }
    return texel * gl_Color;
}

void main()
{
    vec4 base = BaseColour();
    if(uFullbrightEntity != 0)
    {
        gl_FragColor = base;
        return;
    }

    // The pixel on the virtual canvas (top-left origin), then in the scaled world.
    vec2 canvas;
    canvas.x = (gl_FragCoord.x - uViewportOffsetX) * uVirtualCanvasX / max(uViewportSizeX, 1.0);
    canvas.y = uVirtualCanvasY - (gl_FragCoord.y - uViewportOffsetY) * uVirtualCanvasY / max(uViewportSizeY, 1.0);
    if(uUseOverrideX != 0) canvas.x = uOverrideX;
    if(uUseOverrideY != 0) canvas.y = uOverrideY;
    vec2 world = canvas + vec2(uCameraX, uCameraY);

    vec3 light = vec3(uAmbientR, uAmbientG, uAmbientB);
    for(int i = 0; i < 128; i++)
    {
        if(i >= uTotalLights) break;
        if(uSkipLight[i] != 0) continue;
        vec4 p = uLightPosition[i];
        float d;
        if(uLightType[i] == 1)
        {
            // Rectangle: full light inside, falling off with the distance to its edge.
            vec2 nearest = clamp(world, p.xy, p.zw);
            d = distance(world, nearest);
        }
        else
        {
            d = distance(world, p.xy);
        }
        light += uLightColor[i].rgb * Falloff(uLightIntensity[i], d);
    }

    gl_FragColor = vec4(base.rgb * clamp(light, 0.0, 1.0), base.a);
}
