// choices: 0
Aquí Ward. ¿Me oye? #voice:radio
Alto y claro, jefe. #Reply
El ala este está a oscuras y las puertas están atascadas.
Tres técnicos siguen dentro. Dejaron de responder hace una hora.
* [Los encontraré.]
  Los encontraré. Mantenga la línea abierta. #Reply #Reply.1
  Bien. Use las escaleras, el ascensor no funciona.
* [¿Qué ha pasado aquí?]
  ¿Qué ha pasado aquí? #Reply #Reply.2
  Un incendio en la sala de servidores. Luego se fue la luz.
* [Envíe a otra persona.]
  Envíe a otra persona. #Reply #Reply.3
  No hay nadie más. Tiene que ser usted.
- Cuidado con el humo cerca de las puertas. #voice:beep
Voy para allá. #Reply
-> END
